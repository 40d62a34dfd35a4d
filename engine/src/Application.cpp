#include "engine/Application.h"

namespace rv {

// Defined here so that the class's virtual table lives in one object file.
Application::~Application() = default;

}  // namespace rv
