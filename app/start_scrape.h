#pragma once
// What the Start button (gadget 40) does while no crawl runs.

namespace app {

// Checks the source URL, copies the options into the crawl job, puts the main window into its
// crawl state, runs the crawl synchronously and puts the window back into its idle state.
void StartScrape();

} // namespace app
