#pragma once
// ApplicationKit: ending the application.
namespace brio {

class ApplicationKit {
 public:
  // Asks the engine to end the application with exit code `code` after the
  // current frame.
  static void Quit(int code);
};

}  // namespace brio
