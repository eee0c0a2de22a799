// Builder: command-line parsing, the usage text and the dispatch to the
// commands. Exit codes: 0 ok, 1 failure, 2 usage.
#include "pack_tool.h"

#include <map>
#include <thread>

#include "pack_build.h"
#include "pack_check.h"
#include "pack_init.h"
#include "pack_inspect.h"
#include "sign_command.h"
#include "tool_version.h"

namespace quorvel::pack {
namespace {

constexpr const char* kUsage =
    "usage: quorvel-pack build PRODUCT_DIR -o FILE.exe [--stub STUB.exe] [--languages DIR]\n"
    "                          [-j THREADS] [--level 1..9] [--strict] [--quiet]\n"
    "                          [--uninstaller FILE.exe] [--codepage N] [--icon FILE.ico]\n"
    "                          [--copyright TEXT] [--sign COMMAND]\n"
    "       quorvel-pack check PRODUCT_DIR [--languages DIR] [--strict] [--codepage N]\n"
    "       quorvel-pack init DIR\n"
    "       quorvel-pack list FILE [--codepage N]\n"
    "       quorvel-pack verify FILE\n"
    "       quorvel-pack extract FILE -o DIR [--no-copy LIST] [--codepage N]\n"
    "       quorvel-pack --help\n"
    "       quorvel-pack --version\n"
    "\n"
    "build    packs a product folder into an installer: files/ becomes setup.pck, which\n"
    "         goes with setup.ini and the other top-level files behind the setup stub.\n"
    "         The stub is --stub, else $QUORVEL_STUB, else setup-stub.exe beside quorvel-pack,\n"
    "         in ../share/quorvel/ or in the Win32 build folder (see \"found here\" below).\n"
    "         Language files named in setup.ini that the product lacks come from --languages\n"
    "         (default: the shipped languages folder). Times later than $SOURCE_DATE_EPOCH\n"
    "         are stored as it. -j: files, and 16 MiB stretches of larger files,\n"
    "         compressed at the same time (default: one per core; the output does not\n"
    "         depend on it). --level: 1 fastest to 9 smallest (default 3). Unless\n"
    "         files/ holds an Uninstall.exe, setup.pck gets --uninstaller, else the\n"
    "         Uninstall.exe beside the stub or beside quorvel-pack.\n"
    "         setup.exe and that Uninstall.exe get an icon (--icon, else setup.ico of the\n"
    "         product, else the builder's own) and version information from setup.ini\n"
    "         (Info/Titel, Version, Author; --copyright). --sign runs COMMAND through the\n"
    "         shell (cmd on Windows) with %1 replaced by the quoted path of the file to\n"
    "         sign in place: first Uninstall.exe, then the finished installer.\n"
    "         The check below runs first; its findings are warnings. On a terminal a line\n"
    "         shows the file being packed, the bytes done and the time left; --quiet\n"
    "         prints only warnings and errors. --codepage: the Windows code page the\n"
    "         installer works in (874, 1250 to 1258; default 1252): names and the product's\n"
    "         texts written in UTF-8 are converted to it, and a character it lacks is an error.\n"
    "check    reads setup.ini and the language files as the installer will and prints one\n"
    "         line per finding (file:line: Group/Key: what is wrong). --strict makes\n"
    "         findings errors, for build too.\n"
    "init     writes a product folder to start from: a commented setup.ini, files/ with\n"
    "         a placeholder, an English licence.txt and readme.txt to replace.\n"
    "list     shows the entries of an installer or of a bare pack such as setup.pck, their\n"
    "         names converted from --codepage to UTF-8.\n"
    "verify   checks the trailer, the directory and every block (for an installer also\n"
    "         setup.pck inside it) and names every damaged entry.\n"
    "extract  unpacks the entries into DIR as the installer does; LIST is a no-copy list\n"
    "         such as \"ini|txt|\": files with these extensions that exist are kept. Names\n"
    "         are converted from --codepage to UTF-8.\n"
    "--version  prints the version, the licence, and the stub and Uninstall.exe that build\n"
    "         takes without options, each with its path, size and SHA-256 (first digits).\n"
    "\n"
    "exit codes: 0 ok, 1 failure, 2 usage\n";

// Options that take no value.
bool IsFlag(const std::string& option) { return option == "--strict" || option == "--quiet"; }

// --quiet: warnings and errors only; no progress line (it looks for a
// terminal, which this console never is) and no summary.
class QuietConsole : public Console {
 public:
  explicit QuietConsole(Console& inner) : inner_(inner) {}
  void Out(const std::string&) override {}
  void Err(const std::string& text) override { inner_.Err(text); }

 private:
  // Not owned: the wrapped console must outlive this object.
  Console& inner_;
};

// One command's arguments: positional ones in order and the options it
// allows; a flag given maps to an empty text.
struct ParsedArgs {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;
  // Tells a flag that was given from one that was not; Option() returns an empty text for both.
  bool Has(const std::string& name) const { return options.count(name) != 0; }
};

// Starts at 1, since args[0] is the command itself. Stops at the first mistake with a message in
// `error`; `parsed` may then be half filled and is not to be used.
bool Parse(const std::vector<std::string>& args, const std::vector<std::string>& allowed,
           ParsedArgs* parsed, std::string* error) {
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A lone "-" and an empty argument count as positional, not as options.
    if (arg.size() < 2 || arg[0] != '-') {
      parsed->positional.push_back(arg);
      continue;
    }
    bool known = false;
    for (const std::string& option : allowed) known = known || option == arg;
    if (!known) {
      *error = "unknown option " + arg;
      return false;
    }
    if (parsed->options.count(arg) != 0) {
      *error = arg + " is given twice";
      return false;
    }
    // Must come before the value is fetched: in "check --strict my-product" the folder would
    // otherwise be swallowed as the value of --strict, and no positional argument would remain.
    if (IsFlag(arg)) {
      // Looks idle but is not: operator[] creates the key with an empty text, and that key is what
      // Has() and the test for a repeated option look for.
      parsed->options[arg];
      continue;
    }
    if (i + 1 >= args.size()) {
      *error = arg + " needs a value";
      return false;
    }
    // Stepping `i` here keeps the loop from seeing the value again as an argument of its own. The
    // value is taken as it stands, even when it begins with a dash.
    parsed->options[arg] = args[++i];
  }
  return true;
}

// An option that was not given and one given as an empty text look the same here. So -o "" is
// reported as a missing -o, and -j "" leaves the default in place.
std::string Option(const ParsedArgs& parsed, const std::string& name) {
  auto found = parsed.options.find(name);
  return found == parsed.options.end() ? std::string() : found->second;
}

constexpr unsigned kMaxThreads = 256;

unsigned DefaultThreads() {
  // The library may return 0 when it cannot tell the number of cores; one thread is used then. The
  // result is capped at the limit that -j has too, so 512 cores give 256 threads.
  unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores < kMaxThreads ? cores : kMaxThreads;
}

// A decimal count within [low, high], digits only.
bool ParseCount(const std::string& text, unsigned low, unsigned high, unsigned* value) {
  // Four digits at most keep the sum at 9999 or below, so it cannot overflow. Leading zeros count
  // as digits: "0008" is 8, while "00008" is refused.
  if (text.empty() || text.size() > 4) return false;
  unsigned parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + unsigned(c - '0');
  }
  // The range is tested before `value` is written, so a refused text leaves the caller's number as
  // it was.
  if (parsed < low || parsed > high) return false;
  *value = parsed;
  return true;
}

// --codepage, 1252 when not given; false with `problem` for a number or a
// code page the converter does not take.
bool ParseCodePage(const std::string& text, unsigned* codePage, std::string* problem) {
  *codePage = kDefaultCodePage;
  if (text.empty()) return true;
  unsigned parsed = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || parsed > 99999) {
      *problem = "--codepage takes the number of a Windows code page, such as 1252";
      return false;
    }
    parsed = parsed * 10 + unsigned(c - '0');
  }
  if (!CodePageSupported(parsed, problem)) {
    *problem = "--codepage: " + *problem;
    return false;
  }
  *codePage = parsed;
  return true;
}

// The check's findings as warnings; false when --strict makes them stop the
// build. A folder the check cannot read is left to the build to report.
bool ReportCheckBeforeBuild(const BuildRequest& request, bool strict,
                            const ToolEnvironment& environment, Console& console) {
  std::vector<Finding> findings;
  std::string error;
  if (!CheckProduct(request.productDir, ResolveLanguagesDir(request.languagesOption, environment),
                    request.codePage, &findings, &error) ||
      findings.empty()) {
    return true;
  }
  std::string text = FindingsText(request.productDir, findings);
  console.Err(text);
  if (!strict) return true;
  console.Err("quorvel-pack build: " + std::to_string(findings.size()) +
              " findings; --strict builds nothing\n");
  return false;
}

// What build takes without options, so that a user sees where it comes from.
std::string FoundHere(const ToolEnvironment& environment) {
  // The empty text stands for an option that was not given, so the search runs as it does for a
  // plain build.
  const std::string stub = ResolveStubPath("", environment);
  return "\nfound here: stub " + (stub.empty() ? std::string("(none)") : stub) + ", languages " +
         ResolveLanguagesDir("", environment) + "\n";
}

int Usage(Console& console, const std::string& problem) {
  // The problem comes first, then the whole usage text, all on Err; help that was asked for goes
  // to Out instead and counts as success.
  console.Err("quorvel-pack: " + problem + "\n" + kUsage);
  return kExitUsage;
}

}  // namespace

int RunPackTool(const std::vector<std::string>& args, const ToolEnvironment& environment,
                Console& console) {
  if (args.empty()) return Usage(console, "no command given");
  const std::string& command = args[0];
  if (command == "--help" || command == "-h" || command == "help") {
    console.Out(kUsage + FoundHere(environment));
    return kExitOk;
  }
  if (command == "--version") return RunVersion(environment, console);
  struct CommandShape {
    size_t positionals;
    std::vector<std::string> options;
    bool needsOutput;
  };
  const std::map<std::string, CommandShape> shapes = {
      {"build",
       {1,
        {"-o", "--stub", "--languages", "-j", "--level", "--strict", "--quiet", "--uninstaller",
         "--codepage", "--icon", "--copyright", "--sign"},
        true}},
      {"check", {1, {"--languages", "--strict", "--codepage"}, false}},
      {"init", {1, {}, false}},
      {"list", {1, {"--codepage"}, false}},
      {"verify", {1, {}, false}},
      {"extract", {1, {"-o", "--no-copy", "--codepage"}, true}},
  };
  auto shape = shapes.find(command);
  if (shape == shapes.end()) return Usage(console, "unknown command " + command);
  ParsedArgs parsed;
  std::string error;
  if (!Parse(args, shape->second.options, &parsed, &error)) return Usage(console, error);
  if (parsed.positional.size() != shape->second.positionals) {
    const bool takesProduct = command == "build" || command == "check" || command == "init";
    return Usage(console, command + " takes exactly one " + (takesProduct ? "product folder" : "file"));
  }
  if (shape->second.needsOutput && Option(parsed, "-o").empty()) {
    return Usage(console, command + " needs -o " + (command == "build" ? "FILE.exe" : "DIR"));
  }

  unsigned codePage;
  if (!ParseCodePage(Option(parsed, "--codepage"), &codePage, &error)) return Usage(console, error);
  const std::string& subject = parsed.positional[0];
  if (command == "build") {
    BuildRequest request{subject, Option(parsed, "-o"), Option(parsed, "--stub"),
                         Option(parsed, "--languages")};
    request.uninstallerOption = Option(parsed, "--uninstaller");
    request.codePage = codePage;
    request.iconOption = Option(parsed, "--icon");
    request.copyright = Option(parsed, "--copyright");
    request.signCommand = Option(parsed, "--sign");
    if (parsed.Has("--sign") && !NamesTheFile(request.signCommand)) {
      return Usage(console, "--sign takes a command that names the file to sign as %1");
    }
    request.threads = DefaultThreads();
    if (!Option(parsed, "-j").empty() &&
        !ParseCount(Option(parsed, "-j"), 1, kMaxThreads, &request.threads)) {
      return Usage(console, "-j takes a number of threads from 1 to " + std::to_string(kMaxThreads));
    }
    unsigned level = kDefaultBlockLevel;
    if (!Option(parsed, "--level").empty() &&
        !ParseCount(Option(parsed, "--level"), kMinBlockLevel, kMaxBlockLevel, &level)) {
      return Usage(console, "--level takes a number from " + std::to_string(kMinBlockLevel) +
                                " to " + std::to_string(kMaxBlockLevel));
    }
    request.level = int(level);
    QuietConsole quiet(console);
    Console& shown = parsed.Has("--quiet") ? static_cast<Console&>(quiet) : console;
    if (!ReportCheckBeforeBuild(request, parsed.Has("--strict"), environment, shown)) return 1;
    return RunBuild(request, environment, shown);
  }
  if (command == "check") {
    return RunCheck(subject, Option(parsed, "--languages"), codePage, parsed.Has("--strict"),
                    environment, console);
  }
  if (command == "init") return RunInit(subject, console);
  if (command == "list") return RunList(subject, codePage, console);
  if (command == "verify") return RunVerify(subject, console);
  return RunExtract(subject, Option(parsed, "-o"), Option(parsed, "--no-copy"), codePage, console);
}

}  // namespace quorvel::pack
