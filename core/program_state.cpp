/*
 * Defines the shared folders, filter text and flags; each starts empty or zero.
 */
#include "core/program_state.h"

namespace core {

std::string ProgramDir;
std::string SitesDir;
std::string ProjectsDir;
std::string UrlFilterText;

std::int64_t QuitRequested = 0;

std::atomic<std::int8_t> CancelRequested{0};

} // namespace core
