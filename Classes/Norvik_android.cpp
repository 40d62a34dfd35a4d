/*
 * Forwards each picture request to the host's static method of the same name, looked up afresh on
 * every call and skipped with a log line when it is absent.
 */
#include "Norvik_android.h"

#include "engine/HostCalls.h"
#include "engine/Log.h"

namespace {

void callHost(const char* name, int number) {
    rv::log("In %s", name);
    rv::HostCalls::IntMethod method =
        rv::HostCalls::findStaticMethod(Norvik_android::HOST_CLASS, name, rv::HostCalls::INT_VOID_SIGNATURE);
    if (!method) {
        rv::log("%s 此函数不存在", name);
        return;
    }
    method(number);
}

}  // namespace

void Norvik_android::c2d_sharepic(int number) { callHost("c2d_sharepic", number); }

void Norvik_android::c2d_savePhotoablum(int number) { callHost("c2d_savePhotoablum", number); }
