/*
 * Keeps a process-wide table of callable methods, keyed by class name, method name and signature
 * together.
 */
#include "engine/HostCalls.h"

#include <map>
#include <tuple>

#include "engine/Log.h"

namespace rv {

namespace {

using Key = std::tuple<std::string, std::string, std::string>;

// A local static is built on first use, so registration also works from other files' static
// initialisers.
std::map<Key, HostCalls::IntMethod>& registry() {
    static std::map<Key, HostCalls::IntMethod> methods;
    return methods;
}

}  // namespace

bool HostCalls::registerStaticMethod(const std::string& className, const std::string& name,
                                     const std::string& signature, IntMethod method) {
    if (signature != INT_VOID_SIGNATURE || !method) {
        log("HostCalls: cannot register %s.%s%s (only non-empty %s methods exist)", className.c_str(), name.c_str(),
            signature.c_str(), INT_VOID_SIGNATURE);
        return false;
    }
    // Registering the same key again replaces the earlier method.
    registry()[Key(className, name, signature)] = std::move(method);
    return true;
}

// Returns a copy, or an empty function when nothing matches, so callers must test it before
// calling. A copy remains usable after removeAll.
HostCalls::IntMethod HostCalls::findStaticMethod(const std::string& className, const std::string& name,
                                                 const std::string& signature) {
    auto it = registry().find(Key(className, name, signature));
    return it == registry().end() ? IntMethod() : it->second;
}

void HostCalls::removeAll() { registry().clear(); }

}  // namespace rv
