// Calls from the game into the host application's static methods, found by class, name and
// signature as the host registers them ("com/norvik/Norvik", "c2d_sharepic", "(I)V"). Each
// platform's host registers what it offers at start; a method nobody registered is simply not
// found. Only methods taking one integer and returning nothing ("(I)V") exist so far. Main thread
// only; methods run on the calling thread.
#pragma once

#include <functional>
#include <string>

namespace rv {

class HostCalls {
public:
    using IntMethod = std::function<void(int)>;
    static constexpr const char* INT_VOID_SIGNATURE = "(I)V";

    // Makes `method` callable as className.name with `signature`, replacing an earlier one.
    // False (and a log line) when the signature is not "(I)V" or the method is empty.
    static bool registerStaticMethod(const std::string& className, const std::string& name,
                                     const std::string& signature, IntMethod method);
    // The registered method, or an empty function when there is none under all three names.
    static IntMethod findStaticMethod(const std::string& className, const std::string& name,
                                      const std::string& signature);
    // Forgets every method (tests, and a host shutting down).
    static void removeAll();
};

}  // namespace rv
