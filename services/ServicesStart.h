// Puts the services layer into a run: the ad service with its analytics on one object
// that survives scene changes, the probe's addresses, the remote configuration's
// address and cache, and the event files with their uploader, all in the data folder.
#pragma once

#include <filesystem>

#include "content/Services.h"
#include "services/AdUnitOverrides.h"

namespace engine {
class Runtime;
}
class AdController;

namespace services {

// `offline`: no address at all is contacted (the probe's defaults included).
// `adNetwork`: changes to the house ad network's unit settings (fill, latency, failures).
AdController& Start(engine::Runtime& rt, const content::ServiceAddresses& addresses,
                    const std::filesystem::path& dataDir, bool offline, const ads::NetworkOverrides& adNetwork = {});

}  // namespace services
