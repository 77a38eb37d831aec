# Sanitizer builds apply to every target of the tree.
if(BRIO_SANITIZE)
  add_compile_options(-fsanitize=${BRIO_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${BRIO_SANITIZE})
endif()
