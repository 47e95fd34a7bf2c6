// The window channels in a runtime folder: the sockets that running window
// programs keep in its tarn/ folder (window_system/channel.h).
#pragma once

#include <string>
#include <vector>

namespace tarn::test {

// The channel names in runtime/tarn, sorted; none when the folder is not there.
std::vector<std::string> channelsIn(const std::string& runtime);

}  // namespace tarn::test
