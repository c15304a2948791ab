#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Real merges of XML files, merged again by xmlevmerge and by git merge-file.

The corpus is built the way structured-merge studies build theirs: from the
merge commits of the given repositories (bare git directories), every file
that both parents changed from their merge base, that is XML (by name and by
its first bytes) and that exists in the base, both parents and the merge
commit, is one scenario: base, ours (first parent), theirs (second parent)
and the result that was committed. Scenarios whose parents agree are left
out. The corpus is written under --out (keep it out of the repository) and
each scenario is merged by

    git merge-file -p --diff3 OURS BASE THEIRS
    xmlevmerge -p -q OURS BASE THEIRS

Each result is classed: conflicting; clean and byte-identical to the
committed file; clean and equal to it in events (xmlevdiff's default
comparison, exit 0); clean and different; clean and malformed (xmlevents
exit 1). Scenarios with a malformed input are counted apart. Of the clean
results that differ, those are counted apart whose committed file is itself
malformed, and those whose committed file holds content none of the inputs
has (an xmlevents line that base, ours and theirs all lack): hand
resolutions that no merge of the inputs can produce.

    bench/merge_corpus.py --tools build/default/tools --out /tmp/corpus \\
        /work/.mirror/jenkinsci+jenkins/repo ...
    bench/merge_corpus.py --tools build/default/tools --out /tmp/corpus --remerge
"""
import argparse
import concurrent.futures
import json
import os
import subprocess
import sys

XML_SUFFIXES = (".xml", ".csproj", ".vbproj", ".fsproj", ".props", ".targets", ".resx",
                ".svg", ".ts", ".xaml", ".xsd", ".xsl", ".xslt", ".nuspec", ".iml",
                ".plist", ".config", ".xlf", ".xliff", ".wxs", ".manifest")


def git(repo, *args, data=False):
    out = subprocess.run(["git", "--git-dir", repo, *args], capture_output=True)
    if out.returncode != 0:
        return None
    return out.stdout if data else out.stdout.decode("utf-8", "replace")


def kind_of(path):
    """The kind of project a file belongs to, for the table."""
    name = os.path.basename(path).lower()
    if name == "pom.xml":
        return "maven"
    if "/res/values" in path and name.endswith(".xml"):
        return "android-res"
    if name.endswith((".csproj", ".vbproj", ".fsproj", ".props", ".targets", ".resx", ".config",
                      ".nuspec", ".xaml")):
        return "dotnet"
    if name.endswith((".ts", ".xlf", ".xliff")):
        return "translation"
    if name.endswith(".svg"):
        return "icons"
    if name == "androidmanifest.xml" or "/res/" in path:
        return "android-res"
    return "other-xml"


def looks_like_xml(blob):
    head = blob.lstrip(b"\xef\xbb\xbf \t\r\n")[:64]
    return head.startswith(b"<") or head.startswith(b"\xff\xfe<") or head.startswith(b"\xfe\xff")


def scenarios_of(repo, max_merges):
    listing = git(repo, "rev-list", "--merges", "--parents", f"--max-count={max_merges}", "--all")
    for line in (listing or "").splitlines():
        commits = line.split()
        if len(commits) != 3:
            continue
        merge, ours, theirs = commits
        base = git(repo, "merge-base", ours, theirs)
        if not base:
            continue
        base = base.split()[0]
        changed_ours = set((git(repo, "diff", "--name-only", base, ours) or "").splitlines())
        changed_theirs = set((git(repo, "diff", "--name-only", base, theirs) or "").splitlines())
        for path in sorted(changed_ours & changed_theirs):
            if not path.lower().endswith(XML_SUFFIXES):
                continue
            yield merge, base, ours, theirs, path


def extract(repo, scenario, directory):
    merge, base, ours, theirs, path = scenario
    blobs = {}
    for name, commit in (("base", base), ("ours", ours), ("theirs", theirs), ("committed", merge)):
        blob = git(repo, "show", f"{commit}:{path}", data=True)
        if blob is None:
            return False
        blobs[name] = blob
    if blobs["ours"] == blobs["theirs"] or not looks_like_xml(blobs["base"]):
        return False
    os.makedirs(directory, exist_ok=True)
    for name, blob in blobs.items():
        with open(os.path.join(directory, name + ".xml"), "wb") as f:
            f.write(blob)
    with open(os.path.join(directory, "scenario.json"), "w") as f:
        json.dump({"repo": repo, "merge": merge, "base": base, "ours": ours, "theirs": theirs,
                   "path": path, "kind": kind_of(path)}, f)
    return True


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, capture_output=True, timeout=120)


def classify(tools, directory, merged, status):
    """How one tool's result compares with what was committed."""
    if status != 0:
        return "conflict"
    result = os.path.join(directory, merged)
    if run([os.path.join(tools, "xmlevents/xmlevents"), result], directory).returncode != 0:
        return "malformed"
    with open(result, "rb") as a, open(os.path.join(directory, "committed.xml"), "rb") as b:
        if a.read() == b.read():
            return "identical"
    same = run([os.path.join(tools, "xmlevdiff/xmlevdiff"), "-q", result, "committed.xml"],
               directory).returncode == 0
    return "equal-events" if same else "different"


def event_lines(tools, directory, name):
    """The xmlevents lines of one file, and whether it is well-formed."""
    out = run([os.path.join(tools, "xmlevents/xmlevents"), name], directory)
    return set(out.stdout.splitlines()), out.returncode == 0


def committed_origin(tools, directory):
    """Whether the committed file is malformed, holds content no input has, or neither."""
    committed, well_formed = event_lines(tools, directory, "committed.xml")
    if not well_formed:
        return "malformed"
    inputs = set()
    for name in ("base.xml", "ours.xml", "theirs.xml"):
        inputs |= event_lines(tools, directory, name)[0]
    return "new-content" if committed - inputs else "from-inputs"


def merge_one(tools, directory):
    inputs_ok = all(run([os.path.join(tools, "xmlevents/xmlevents"), f + ".xml"],
                        directory).returncode == 0 for f in ("base", "ours", "theirs"))
    line = run(["git", "merge-file", "-p", "--diff3", "ours.xml", "base.xml", "theirs.xml"],
               directory)
    with open(os.path.join(directory, "git.out"), "wb") as f:
        f.write(line.stdout)
    ev = run([os.path.join(tools, "xmlevmerge/xmlevmerge"), "-p", "-q", "ours.xml", "base.xml",
              "theirs.xml"], directory)
    with open(os.path.join(directory, "xmlevmerge.out"), "wb") as f:
        f.write(ev.stdout)
    with open(os.path.join(directory, "scenario.json")) as f:
        meta = json.load(f)
    meta["inputs_well_formed"] = inputs_ok
    meta["committed"] = committed_origin(tools, directory)
    meta["git"] = classify(tools, directory, "git.out", 1 if line.returncode else 0)
    meta["xmlevmerge"] = ("trouble" if ev.returncode == 255 else
                          classify(tools, directory, "xmlevmerge.out", ev.returncode))
    with open(os.path.join(directory, "outcome.json"), "w") as f:
        json.dump(meta, f)
    return meta


CLASSES = ("conflict", "identical", "equal-events", "different", "malformed", "trouble")


def table(outcomes):
    rows = [o for o in outcomes if o["inputs_well_formed"]]
    lines = [f"scenarios: {len(outcomes)} ({len(outcomes) - len(rows)} with a malformed input, "
             f"left out below); kinds: " +
             ", ".join(f"{k} {sum(1 for o in rows if o['kind'] == k)}"
                       for k in sorted({o['kind'] for o in rows})),
             f"repositories: {len({o['repo'] for o in rows})}", "",
             "| outcome | git merge-file --diff3 | xmlevmerge |", "|---|---:|---:|"]
    for c in CLASSES:
        lines.append(f"| {c} | {sum(1 for o in rows if o['git'] == c)} | "
                     f"{sum(1 for o in rows if o['xmlevmerge'] == c)} |")
    for origin, label in (("new-content", "different: committed holds content no input has"),
                          ("malformed", "different: committed file malformed")):
        counts = [sum(1 for o in rows if o[tool] == "different" and o["committed"] == origin)
                  for tool in ("git", "xmlevmerge")]
        lines.append(f"| {label} | {counts[0]} | {counts[1]} |")
    right = ("identical", "equal-events")
    git_right = [o for o in rows if o["git"] in right]
    both_right = [o for o in git_right if o["xmlevmerge"] in right]
    lines.append("")
    lines.append(f"clean and right (identical or equal in events): git {len(git_right)}, "
                 f"xmlevmerge {sum(1 for o in rows if o['xmlevmerge'] in right)}; of git's, "
                 f"xmlevmerge right too: {len(both_right)}")
    git_conflicts = sum(1 for o in rows if o["git"] == "conflict")
    ev_conflicts = sum(1 for o in rows if o["xmlevmerge"] == "conflict")
    if git_conflicts:
        lines.append(f"conflicting scenarios, xmlevmerge over git: {ev_conflicts / git_conflicts:.2f}")
    if git_right:
        lines.append(f"of git's right merges, xmlevmerge right too: "
                     f"{100.0 * len(both_right) / len(git_right):.1f} %")
    lines.append("")
    lines.append("| kind | scenarios | git conflicts | xmlevmerge conflicts | git right | "
                 "xmlevmerge right |")
    lines.append("|---|---:|---:|---:|---:|---:|")
    for k in sorted({o["kind"] for o in rows}):
        ks = [o for o in rows if o["kind"] == k]
        lines.append(f"| {k} | {len(ks)} | {sum(1 for o in ks if o['git'] == 'conflict')} | "
                     f"{sum(1 for o in ks if o['xmlevmerge'] == 'conflict')} | "
                     f"{sum(1 for o in ks if o['git'] in right)} | "
                     f"{sum(1 for o in ks if o['xmlevmerge'] in right)} |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--tools", required=True, help="the build's tools/ directory")
    parser.add_argument("--out", required=True, help="where the corpus is written")
    parser.add_argument("--max-merges", type=int, default=4000, help="merges read per repository")
    parser.add_argument("--per-repo", type=int, default=150, help="scenarios kept per repository")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--remerge", action="store_true",
                        help="merge the scenarios already under --out again")
    parser.add_argument("repos", nargs="*")
    args = parser.parse_args()
    args.tools = os.path.abspath(args.tools)

    directories = []
    if args.remerge:
        for root, _, files in sorted(os.walk(args.out)):
            if "scenario.json" in files:
                directories.append(root)
    for repo in args.repos:
        name = os.path.basename(os.path.dirname(repo.rstrip("/"))) or os.path.basename(repo)
        count = 0
        for scenario in scenarios_of(repo, args.max_merges):
            directory = os.path.join(args.out, name, str(count))
            if extract(repo, scenario, directory):
                directories.append(directory)
                count += 1
                if count >= args.per_repo:
                    break
        print(f"{name}: {count} scenarios", file=sys.stderr)

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        outcomes = list(pool.map(lambda d: merge_one(args.tools, d), directories))
    with open(os.path.join(args.out, "outcomes.json"), "w") as f:
        json.dump(outcomes, f, indent=1)
    print(table(outcomes))


if __name__ == "__main__":
    main()
