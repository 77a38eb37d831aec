#include <brio/engine/net/detail/network_thread.h>

#include <thread>

#include <boost/asio/executor_work_guard.hpp>

namespace brio::engine {
namespace {

struct NetworkThread {
  boost::asio::io_context context{1};
  // Never released: the context keeps running while it has nothing to do.
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> busy{context.get_executor()};

  NetworkThread() {
    std::thread([this] {
      // A handler that throws (out of memory) must not end the thread for
      // every other connection: the context goes on with the next one.
      for (;;) {
        try {
          context.run();
          return;
        } catch (...) {
        }
      }
    }).detach();
  }
};

}  // namespace

boost::asio::io_context& NetworkContext() {
  static auto* thread = new NetworkThread();
  return thread->context;
}

}  // namespace brio::engine
