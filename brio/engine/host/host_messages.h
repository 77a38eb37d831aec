#pragma once
// The host-to-script message call: a named method with one text argument,
// called on every component of the scene object of a given name.
//
// SendHostMessage may be called from any thread (hosts answer on their own
// threads); the messages wait in arrival order and PollHostMessages, which
// the frame loop calls at the start of every frame, delivers them on the
// main thread. The object is the first one of that name in the loaded
// scenes and the kept scene (roots first, then their children, level by
// level); every component of it whose class registered a method of that
// name taking one std::string receives the call. A message for an object
// that does not exist, or that no component takes, is written to the
// engine log as a warning and dropped; a call that throws is logged as an
// exception and the others go on.
#include <string>

namespace brio::engine {

void SendHostMessage(std::string objectName, std::string methodName, std::string text);

// Delivers the messages sent since the last call.
void PollHostMessages();

}  // namespace brio::engine
