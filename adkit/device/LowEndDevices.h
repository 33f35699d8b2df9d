#pragma once
#include <string>
#include <vector>

namespace adkit {

// Device models that count as low-end, matched case-insensitively against the device model.
// Both records write {"Devices": [...]}, so either reads the other's text.
struct LowEndDevices {
    std::vector<std::string> Devices{"Vivo 2007", "OPPO CPH1853"};

    template <class V>
    void Fields(V& v) {
        v("Devices", Devices);
    }
};

// The editor's list, empty until the designer fills it in.
struct LowEndDevicesRoot {
    std::vector<std::string> Devices;

    template <class V>
    void Fields(V& v) {
        v("Devices", Devices);
    }
};

}  // namespace adkit
