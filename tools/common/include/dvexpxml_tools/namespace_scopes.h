// SPDX-License-Identifier: MIT
// The namespace declarations in force while a document is read, so that
// names are compared by namespace and local name (--namespaces): a prefix
// changed for one namespace is then no difference.
//
// An expanded name is written "{URI}LOCAL"; a name in no namespace, and one
// whose prefix is not declared, stays as written. A declaration
// (xmlns="URI" or xmlns:P="URI") is compared as "xmlns" with its URI, so that
// declaring a namespace still counts and the prefix it binds does not.
#ifndef DVEXPXML_TOOLS_NAMESPACE_SCOPES_H
#define DVEXPXML_TOOLS_NAMESPACE_SCOPES_H

#include <cstddef>
#include <string>
#include <vector>

class NamespaceScopes {
public:
    // A start tag opens a scope with the declarations among its attributes
    // (name, value, ..., null).
    void enter(const char* const* attributes);
    // The end tag closes the innermost scope (after its name was expanded).
    void leave();
    // The expanded name of an element (the default namespace applies to it).
    std::string element_name(const char* name) const;
    // The expanded name of an attribute (the default namespace does not apply);
    // "xmlns" for a declaration.
    std::string attribute_name(const char* name) const;

    // Whether the attribute `name` declares a namespace.
    static bool is_declaration(const char* name);

private:
    struct Binding {
        std::string prefix;  // empty: the default namespace
        std::string uri;     // empty: undeclared (xmlns="")
    };

    // The URI bound to `prefix` (empty for the default), or null when unbound.
    const std::string* lookup(const std::string& prefix) const;
    std::string expanded(const char* name, bool use_default) const;

    std::vector<Binding> m_bindings;   // every declaration in force, innermost last
    std::vector<std::size_t> m_marks;  // bindings before each open element
};

#endif  // DVEXPXML_TOOLS_NAMESPACE_SCOPES_H
