#pragma once
// brio-kit: the file kit's byte work from the command line, so that it can be
// run, timed and checked as a whole process beside the standard tools:
//
//   brio-kit lzma   <source> <dest>   pack into the LZMA-alone layout
//   brio-kit unlzma <source> <dest>   unpack an LZMA-alone file
//   brio-kit zlib   <source> <dest>   pack into a zlib stream (default level)
//   brio-kit unzlib <source> <dest>   unpack a zlib stream
//   brio-kit md5    <file>...         print "<md5>  <file>" per file
//
// Each command says what it did on standard output; a failure says why on
// standard error and leaves no destination behind.
#include <iosfwd>
#include <string>
#include <vector>

namespace brio::kit {

extern const char* const kUsage;

// Runs one command line (without the program name). Returns the exit
// status: 0 done, 1 the work failed, 2 the command line is wrong.
int RunKit(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace brio::kit
