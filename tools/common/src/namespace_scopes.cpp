// SPDX-License-Identifier: MIT
#include <dvexpxml_tools/namespace_scopes.h>

#include <cstring>

namespace {

// Resolves namespace prefixes during a document walk and writes bound names as "{uri}local".
// enter() appends a start tag's declarations to one flat list and marks its former length, so that
// leave() can cut the list back. An element's own declarations apply to its own name, so enter()
// must come before its names are resolved.
const char kXmlUri[] = "http://www.w3.org/XML/1998/namespace";

}  // namespace

bool NamespaceScopes::is_declaration(const char* name) {
    return std::strncmp(name, "xmlns", 5) == 0 && (name[5] == '\0' || name[5] == ':');
}

void NamespaceScopes::enter(const char* const* attributes) {
    m_marks.push_back(m_bindings.size());
    for (const char* const* a = attributes; *a != nullptr; a += 2) {
        if (!is_declaration(a[0])) continue;
        // The default namespace is stored under the empty prefix, which expanded() looks up for an
        // unprefixed element name.
        const char* prefix = a[0][5] == ':' ? a[0] + 6 : "";
        m_bindings.push_back(Binding{prefix, a[1]});
    }
}

void NamespaceScopes::leave() {
    if (m_marks.empty()) return;
    m_bindings.resize(m_marks.back());
    m_marks.pop_back();
}

const std::string* NamespaceScopes::lookup(const std::string& prefix) const {
    // Newest first, so an inner declaration shadows an outer one.
    for (auto binding = m_bindings.rbegin(); binding != m_bindings.rend(); ++binding) {
        if (binding->prefix == prefix) return &binding->uri;
    }
    return nullptr;
}

std::string NamespaceScopes::expanded(const char* name, bool use_default) const {
    const char* colon = std::strchr(name, ':');
    if (colon == nullptr && !use_default) return name;
    std::string prefix = colon == nullptr ? std::string() : std::string(name, colon);
    const char* local = colon == nullptr ? name : colon + 1;
    if (prefix == "xml") return std::string("{") + kXmlUri + "}" + local;
    const std::string* uri = lookup(prefix);
    // An unbound prefix leaves the name as written, and so does an empty URI: xmlns="" undoes an
    // outer default.
    if (uri == nullptr || uri->empty()) return name;
    return "{" + *uri + "}" + local;
}

std::string NamespaceScopes::element_name(const char* name) const { return expanded(name, true); }

std::string NamespaceScopes::attribute_name(const char* name) const {
    return is_declaration(name) ? std::string("xmlns") : expanded(name, false);
}
