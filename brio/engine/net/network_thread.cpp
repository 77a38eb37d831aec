#include <brio/engine/net/detail/network_thread.h>

#include <thread>

#include <boost/asio/executor_work_guard.hpp>

namespace brio::engine {

boost::asio::io_context& NetworkContext() {
  static boost::asio::io_context* context = [] {
    auto* made = new boost::asio::io_context(1);
    // The guard is never released: the context keeps running while idle.
    auto* guard = new boost::asio::executor_work_guard<boost::asio::io_context::executor_type>(made->get_executor());
    (void)guard;
    std::thread([made] {
      // A handler that throws (out of memory) must not end the thread for
      // every other connection: the context goes on with the next one.
      for (;;) {
        try {
          made->run();
          return;
        } catch (...) {
        }
      }
    }).detach();
    return made;
  }();
  return *context;
}

}  // namespace brio::engine
