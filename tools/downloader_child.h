#pragma once
// How the program starts every downloader child: the crawl's "wget.dat", and the single-file
// downloads through "wget.dat", "xh.dat" and "aria2.dat".
#include "platform/process.h"

#include <string>
#include <vector>

namespace tools {

// The child-process description of a downloader run: `argv` (the program file first) and the
// working folder (empty: this process's own), and around them
//  - an English log with plain single quotes, whatever the user's language (LC_ALL=C);
//  - none of the user's or the system's downloader settings files: a "verbose = off" or a
//    forced progress bar in them would change the log the program reads (WGETRC and
//    SYSTEM_WGETRC name an empty file); the arguments stay as given;
//  - the child ends with the program, so a crash or a kill leaves no downloader writing into
//    the program's folders. Start it on the thread that waits for it.
platform::ChildProcessSpec DownloaderChildSpec(std::vector<std::string> argv, std::string workingFolder = {});

} // namespace tools
