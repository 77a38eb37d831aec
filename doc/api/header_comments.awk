# The headers document themselves in plain // comments, which the API
# reference is made from: the comment block that opens a header becomes the
# file's description, a comment on lines of its own documents what follows
# it, and a comment after code on the same line documents that member.
# (Doxygen's input filter: reads a header, writes what Doxygen reads.)
BEGIN { opening = 0; seenCode = 0 }
# "// text" as "/// text"; text indented by two spaces or more (the headers'
# examples) is indented two more, which makes it a block of code.
function doc(line) {
  sub(/^[ \t]*\/\/ ?/, "", line)
  if (line ~ /^  /) line = "  " line
  return "/// " line
}
{
  line = $0
  if (!seenCode && line ~ /^#pragma once/) { print line; opening = 1; next }
  if (opening && line ~ /^[ \t]*\/\/ ?/) {
    if (opening == 1) { print "/// \\file"; opening = 2 }
    print doc(line); next
  }
  if (opening) opening = 0
  if (line !~ /^[ \t]*#/ && line !~ /^[ \t]*$/ && line !~ /^[ \t]*\/\//) seenCode = 1
  if (line ~ /^[ \t]*\/\/([^\/]|$)/) { match(line, /^[ \t]*/); print substr(line, 1, RLENGTH) doc(line); next }
  # A comment after a declaration on the same line documents it.
  if (line ~ /[;,{][ \t]+\/\/ / && line !~ /"[^"]*\/\/ /) { sub(/[ \t]+\/\/ /, " ///< ", line) }
  print line
}
