#pragma once
// The process's network thread for WebSocket sessions: one Asio context
// that runs on a thread of its own from first use until the process ends
// (never destroyed, so that sessions held by long-lived objects may end at
// any time).
#include <boost/asio/io_context.hpp>

namespace brio::engine {

boost::asio::io_context& NetworkContext();

}  // namespace brio::engine
