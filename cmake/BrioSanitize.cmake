# Sanitizer builds apply to every target of the tree.
if(BRIO_SANITIZE)
  add_compile_options(-fsanitize=${BRIO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${BRIO_SANITIZE})
endif()
if(BRIO_SANITIZE MATCHES "thread")
  # Asio orders some of its work with bare fences, which the thread sanitizer
  # cannot follow (GCC refuses them under it): its fallbacks on atomic
  # built-ins instead, and no fenced blocks around handlers (their queue is
  # under a lock already).
  add_compile_definitions(BOOST_ASIO_DISABLE_STD_ATOMIC BOOST_ASIO_DISABLE_FENCED_BLOCK)
endif()
