#pragma once

namespace services {

// The phone's vibration motor.
class Vibration {
public:
    virtual ~Vibration() = default;

    virtual void Initialize() = 0;
    virtual void Vibrate() = 0;      // the default buzz
    virtual void VibratePeek() = 0;  // a short tick
    virtual void VibratePop() = 0;   // a short, firmer tick
};

}  // namespace services
