// Host platform layer, libraries: nothing is loaded. A registration of a
// file that exists in the sandbox gives the outcome the test set (default:
// registered); every attempt is recorded (an unregistration as
// "unregister " + path).
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/host_control.h"
#include "platform/host/host_state.h"
#include "platform/libraries.h"

namespace quorvel {
namespace {

struct LibraryState {
  std::vector<std::string> registrations;
  platform::LibraryRegistration outcome{platform::LibraryOutcome::Registered, 0};
};

LibraryState& State() {
  static LibraryState state;
  return state;
}

}  // namespace

namespace host {
void SetLibraryRegistration(const platform::LibraryRegistration& outcome) {
  State().outcome = outcome;
}
const std::vector<std::string>& LibraryRegistrations() { return State().registrations; }
namespace detail {
void ResetLibraries() { State() = LibraryState(); }
}  // namespace detail
}  // namespace host

namespace platform {

LibraryRegistration RegisterLibrary(const std::string& path) {
  State().registrations.push_back(path);
  if (!std::filesystem::is_regular_file(host::HostPath(path))) return {LibraryOutcome::NotLoaded, 0};
  return State().outcome;
}

LibraryRegistration UnregisterLibrary(const std::string& path) {
  State().registrations.push_back("unregister " + path);
  if (!std::filesystem::is_regular_file(host::HostPath(path))) return {LibraryOutcome::NotLoaded, 0};
  return State().outcome;
}

}  // namespace platform
}  // namespace quorvel
