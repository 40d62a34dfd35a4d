#include "engine/Log.h"

int main() {
    rv::log("rivTan");
    return 0;
}
