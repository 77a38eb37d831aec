/*
 * Passes the exit code straight to the engine and keeps no state.
 */
#include <brio/core/application_kit.h>

#include <brio/engine/application.h>

namespace brio {

void ApplicationKit::Quit(int code) { engine::Application::Quit(code); }

}  // namespace brio
