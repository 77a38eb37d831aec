// Interface descriptors: which provided version serves which needed one,
// and what the image and record parsers refuse.
#include <gnu/libc-version.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <brio/engine/code/code_loader.h>
#include <brio/engine/code/interface.h>
#include <brio/engine/code/module_record.h>
#include <brio/engine/error.h>
#include "support/error_message.h"

namespace brio::engine {
namespace {

using testing::HasSubstr;

// Copies exactly the characters of the view, without a terminating zero. A std::string keeps its
// embedded zeros on the way, while a const char* ends at the first one.
std::vector<uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(InterfaceDescriptor, ServesDependsOnModeVersionAndTag) {
  struct Case {
    const char* name;
    InterfaceDescriptor provided, needed;
    bool exact, superset;
  };
  const std::vector<Case> cases = {
      {"the same", {"libc", "2.36", "-"}, {"libc", "2.36", "-"}, true, true},
      {"newer minor", {"libc", "2.38", "-"}, {"libc", "2.36", "-"}, false, true},
      {"older minor", {"libc", "2.31", "-"}, {"libc", "2.36", "-"}, false, false},
      {"newer major", {"libfmt", "10.0.0", "-"}, {"libfmt", "9.1.0", "-"}, false, false},
      {"missing parts count as 0", {"libc", "2.36.0", "-"}, {"libc", "2.36", "-"}, false, true},
      {"numbers, not text", {"libstdc++", "6.12", "cxx11"}, {"libstdc++", "6.9", "cxx11"}, false, true},
      {"another tag", {"brio-engine", "0.1.0", "aaaa"}, {"brio-engine", "0.1.0", "bbbb"}, false, false},
      {"another string ABI", {"libstdc++", "6.12", "cxx11"}, {"libstdc++", "6.12", "cow"}, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Serves(c.provided, c.needed, ImageMode::Exact), c.exact) << c.name;
    EXPECT_EQ(Serves(c.provided, c.needed, ImageMode::Superset), c.superset) << c.name;
  }
}

TEST(InterfaceDescriptor, AnImageReadsBackAndBadOnesSayWhy) {
  InterfaceDescriptor framework{"brio-framework", "0.1.0", "3f9c00aa"};
  // The writer and the reader have to agree on the format, so a descriptor must survive the round
  // trip unchanged.
  EXPECT_EQ(ReadInterfaceImage(Bytes(WriteInterfaceImage(framework))), framework);

  struct Case {
    const char* text;
    const char* error;
  };
  // Most texts break a single rule of the format. The fields are split at single spaces, so a
  // doubled or trailing space is an error and not ignored. Zero interface lines and two of them
  // get the same message. The carriage return is reported by its code, 13, and not as a wrong
  // first line.
  const std::vector<Case> cases = {
      {"", "not an interface image"},
      {"brio interface image 2\ninterface a 1 -\n", "not an interface image"},
      {"brio interface image 1\n", "exactly one interface line"},
      {"brio interface image 1\ninterface a 1 -\ninterface b 1 -\n", "exactly one interface line"},
      {"brio interface image 1\ninterface a 1\n", "expected \"interface <name> <version> <tag>\""},
      {"brio interface image 1\ninterface a  1 -\n", "expected \"interface <name> <version> <tag>\""},
      {"brio interface image 1\ninterface a 1 - \n", "expected \"interface <name> <version> <tag>\""},
      {"brio interface image 1\ninterface a/b 1 -\n", "bad interface name \"a/b\""},
      {"brio interface image 1\ninterface a 1.x -\n", "bad version \"1.x\""},
      {"brio interface image 1\ninterface a 1.2.3.4.5 -\n", "bad version"},
      {"brio interface image 1\ninterface a 1..2 -\n", "bad version"},
      {"brio interface image 1\ninterface a 99999999999 -\n", "bad version"},
      {"brio interface image 1\ninterface a 1 t+g\n", "bad tag \"t+g\""},
      {"brio interface image 1\r\ninterface a 1 -\n", "unexpected byte 13"},
  };
  for (const Case& c : cases) {
    // Matches only a part of the message, so the parser may add details around it.
    EXPECT_THAT(test::ErrorMessage([&] { ReadInterfaceImage(Bytes(c.text)); }), HasSubstr(c.error)) << c.text;
  }
}

TEST(InterfaceDescriptor, ModuleRecordsParseAndBadOnesSayWhy) {
  ModuleRecord record{1, "demo-7", {{"brio-engine", "0.1.0", "abc"}, {"libc", "2.36", "-"}}};
  std::string text = FormatModuleRecord(record);
  std::vector<uint8_t> section = Bytes(text);
  // The parser has to stop at the zeros and not read them as part of the last line.
  section.resize(section.size() + 32, 0);  // the zero padding of the section
  ModuleRecord back = ParseModuleRecord(section);
  EXPECT_EQ(back.protocol, 1);
  EXPECT_EQ(back.build, "demo-7");
  EXPECT_EQ(back.interfaces, record.interfaces);

  struct Case {
    // A std::string and not a const char* as in the image test, because one case holds a zero byte
    // in the middle.
    std::string text;
    const char* error;
  };
  // An interface may appear once by name, even if the versions differ as 1 and 2 do here. The last
  // case puts a second record behind a zero byte: zeros may pad the end, but they must not hide
  // more text.
  const std::vector<Case> cases = {
      {"build x\n", "does not begin with"},
      {"brio code module one\nbuild x\n", "bad entry protocol \"one\""},
      {"brio code module 1\nbuild \n", "bad build identifier \"\""},
      {"brio code module 1\nbuild a b\n", "bad build identifier \"a b\""},
      {"brio code module 1\nbuild x\ninterface a 1 -\ninterface a 2 -\n", "names interface a twice"},
      {"brio code module 1\nbuild x\n" + std::string(1, '\0') + "brio code module 1\n", "more than one record"},
  };
  for (const Case& c : cases) {
    EXPECT_THAT(test::ErrorMessage([&] { ParseModuleRecord(Bytes(c.text)); }), HasSubstr(c.error)) << c.text;
  }
}

TEST(InterfaceDescriptor, TheProcessProvidesEveryNamedInterfaceWithTheRunningLibc) {
  // The order is part of the check, and the indexes below rely on it: 0 is the framework, 1 the
  // engine and 5 libc.
  EXPECT_EQ(InterfaceNames(), (std::vector<std::string>{"brio-framework", "brio-engine", "libstdc++", "libfmt",
                                                        "nlohmann-json", "libc"}));
  const auto& provided = ProvidedInterfaces();
  // 256 bits written as hexadecimal digits of 4 bits each make 64 characters.
  EXPECT_EQ(provided[0].tag.size(), 64u);  // SHA-256 of the framework headers
  EXPECT_NE(provided[0].tag, provided[1].tag);
  // Asks the library loaded at run time, which can be newer than the one whose headers were used
  // to build.
  EXPECT_EQ(provided[5].version, gnu_get_libc_version());
}

}  // namespace
}  // namespace brio::engine
