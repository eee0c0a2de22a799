// Builder tests: the manual page keeps up with the usage text. Every
// command, option, environment variable and exit code that --help names
// must have its place in quorvel-pack.1.in, written as roff writes it.
#include <regex>
#include <set>

#include "builder_fixture.h"
#include "unit/source_files.h"

namespace quorvel::pack::testing {
namespace {

// Every distinct match of the first group of `pattern` in `text`.
std::set<std::string> Matches(const std::string& text, const std::string& pattern) {
  std::set<std::string> found;
  const std::regex expression(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), expression);
       it != std::sregex_iterator(); ++it) {
    found.insert((*it)[1].str());
  }
  return found;
}

// roff's hyphen-minus, which man pages write as "\-".
std::string Roff(const std::string& text) {
  return std::regex_replace(text, std::regex("-"), "\\-");
}

// The lines of a section, from its ".SH NAME" up to the next ".SH".
std::string Section(const std::string& page, const std::string& name) {
  const size_t start = page.find(".SH " + name + "\n");
  if (start == std::string::npos) return std::string();
  const size_t end = page.find("\n.SH ", start + 1);
  return page.substr(start, end == std::string::npos ? end : end + 1 - start);
}

// The options that the tags of a section's .TP paragraphs name, with the
// fonts and escapes taken out: "\fB\-o\fP \fIDIR\fP" names "-o".
std::set<std::string> TaggedOptions(const std::string& section) {
  std::string tags;
  const std::regex tag(R"(\n\.TP\n([^\n]*))");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), tag);
       it != std::sregex_iterator(); ++it) {
    tags += " " + (*it)[1].str();
  }
  tags = std::regex_replace(tags, std::regex(R"(\\f[BIRP]|(^| )\.[A-Z]+)"), " ");
  tags = std::regex_replace(tags, std::regex(R"(\\-)"), "-");
  return Matches(tags, R"([ ,](--?[a-z][a-z-]*))");
}

TEST_F(BuilderTest, ManualPageNamesEverythingTheUsageNames) {
  const std::string usage = Run({"--help"}).out;
  const std::string page = test::SourceBytes("tools/quorvel-pack/quorvel-pack.1.in");
  ASSERT_FALSE(page.empty());
  const std::set<std::string> commands = Matches(usage, R"(quorvel-pack ([a-z]+|--[a-z]+))");
  std::set<std::string> options = Matches(usage, R"([\[ ](--?[a-z][a-z-]*))");
  for (const std::string& command : commands) options.erase(command);  // --help, --version
  const std::set<std::string> variables = Matches(usage, R"(\$([A-Z_]+))");
  const std::string codeLine = usage.substr(usage.find("exit codes:"));
  const std::set<std::string> codes = Matches(codeLine.substr(0, codeLine.find('\n')), R"(([0-9]) )");
  EXPECT_GE(commands.size(), 8u);
  EXPECT_GE(options.size(), 9u);
  EXPECT_GE(variables.size(), 2u);
  EXPECT_EQ(codes, (std::set<std::string>{"0", "1", "2"})) << usage;
  const std::string synopsis = Section(page, "SYNOPSIS");
  for (const std::string& command : commands) {
    EXPECT_NE(synopsis.find(".B quorvel-pack " + Roff(command) + "\n"), std::string::npos) << command;
  }
  const std::set<std::string> described = TaggedOptions(Section(page, "OPTIONS"));
  for (const std::string& option : options) EXPECT_EQ(described.count(option), 1u) << option;
  const std::string environmentSection = Section(page, "ENVIRONMENT");
  for (const std::string& variable : variables) {
    EXPECT_NE(environmentSection.find("\n.B " + variable + "\n"), std::string::npos) << variable;
  }
  const std::string exitStatus = Section(page, "EXIT STATUS");
  for (const std::string& code : codes) {
    EXPECT_NE(exitStatus.find("\n.B " + code + "\n"), std::string::npos) << code;
  }
}

}  // namespace
}  // namespace quorvel::pack::testing
