/*
 * Turns the argument list into a CommandLine in one pass from left to right. ParseCommandLine
 * deals with the options that stand alone, then takes the next argument as the value of the
 * current one, with ParseNumber converting the version numbers. Bad input throws Error at the
 * first argument found wrong; the check for the required folders comes last, when the list has
 * been read to its end.
 */
#include "tools/build/command_line.h"

#include <charconv>

#include <brio/engine/error.h>

namespace brio::build {

// The extern declaration in the header gives this constant external linkage; without it a const at
// namespace scope would be local to this source file.
const char* const kUsage =
    "usage: brio-build --source DIR --out DIR [options]\n"
    "\n"
    "Builds the content folder DIR (Assets/... bundled one bundle per directory,\n"
    "Resources/... copied as built-in resources) into:\n"
    "  OUT/StreamingAssets/AB           the package's bundles, manifest and index files\n"
    "  OUT/Resources                    the built-in resources: the content's, and the\n"
    "                                   framework's own (share/brio/resources) for each\n"
    "                                   path the content does not override\n"
    "  OUT/Server/StreamingAssets/AB    the content server's files (bundles also as .zip)\n"
    "Only what changed is rebuilt; unchanged outputs are left untouched.\n"
    "Component types and field names in templates and scenes are checked against\n"
    "the framework's types and those of the --module given.\n"
    "\n"
    "options:\n"
    "  --major N --minor N --patch N --build N   version numbers (default 0)\n"
    "  --revision N                              revision number (default 0)\n"
    "  --time TEXT                               free build stamp (default \"\")\n"
    "  --suffix                                  name bundles <hash>_<directory>.ab\n"
    "  --module FILE                             a game code module (built with brio_add_game_module)\n"
    "                                            to pack and sign into Assets/Content/Dll/FILE.bytes, with\n"
    "                                            its interface images in Assets/Content/Core; repeatable\n"
    "  --sign-key FILE                           the Ed25519 private key (PEM) that signs the code; its\n"
    "                                            public half goes to Resources/Core/CodeSigningKey.pem\n"
    "                                            (make one: openssl genpkey -algorithm ed25519 -out FILE)\n"
    "  --help                                    this text\n";

namespace {

// T sets the accepted range, so 2147483648 fails for int32_t and passes for int64_t. The whole
// text must be used up: "12x" stops at the x and is refused, as are an empty text, a leading space
// and a leading plus sign.
template <class T>
T ParseNumber(const std::string& option, const std::string& text) {
  T value{};
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    throw Error(option + " needs a whole number in range, not \"" + text + "\"");
  }
  return value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  Version& version = line.options.version;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    // Parsing goes on after this, so a wrong argument elsewhere still throws. Help lifts just the
    // need for --source and --out.
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    if (option == "--suffix") {
      line.options.suffixedNames = true;
      continue;
    }
    // Options that stand alone are dealt with above, so whatever gets here needs a following
    // argument. As the last argument, text with two leading dashes is reported as lacking a value,
    // other text as unknown.
    if (i + 1 >= arguments.size()) throw Error(option.starts_with("--") ? option + " needs a value" : "unknown argument \"" + option + "\"");
    // Stepping i consumes the value, so the next round does not read it as an option.
    const std::string& value = arguments[++i];
    if (option == "--source") {
      line.options.source = value;
    } else if (option == "--out") {
      line.options.out = value;
    } else if (option == "--module") {
      // Repeats add up in the order given, while for the other options with a value the last one
      // wins.
      line.options.modules.emplace_back(value);
    } else if (option == "--sign-key") {
      line.options.signingKey = value;
    } else if (option == "--major") {
      version.major = ParseNumber<int32_t>(option, value);
    } else if (option == "--minor") {
      version.minor = ParseNumber<int32_t>(option, value);
    } else if (option == "--patch") {
      version.patch = ParseNumber<int32_t>(option, value);
    } else if (option == "--build") {
      version.build = ParseNumber<int32_t>(option, value);
    } else if (option == "--revision") {
      version.revision = ParseNumber<int64_t>(option, value);
    } else if (option == "--time") {
      version.time = value;
    } else {
      throw Error("unknown argument \"" + option + "\"");
    }
  }
  // An empty value counts as not given, so --out "" fails here as well.
  if (!line.help && (line.options.source.empty() || line.options.out.empty())) {
    throw Error("--source and --out are required");
  }
  return line;
}

}  // namespace brio::build
