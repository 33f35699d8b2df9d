#pragma once

namespace app {

class HeadlessRun;

// A way of running headless that the game brings (the autopilot, a replay of recorded input): told
// when the run has started, called before every frame, and able to end the run.
class HeadlessMode {
public:
    virtual ~HeadlessMode() = default;
    // Once the first scene is loaded, before the first frame.
    virtual void Started(HeadlessRun& run) { (void)run; }
    virtual void BeforeFrame(HeadlessRun& run, float frameSeconds) { (void)run, (void)frameSeconds; }
    // True once the mode's work is done; the run then ends after that frame.
    virtual bool Finished(HeadlessRun& run) {
        (void)run;
        return false;
    }
    // A mode that ends the run itself is not cut short by the end of the scenario's steps or the
    // 60-second default; --max-seconds and the scenario's own cap still hold.
    virtual bool EndsRunItself() const { return false; }
    // After the game heard of the quit; returns the run's exit status.
    virtual int Ended(HeadlessRun& run) {
        (void)run;
        return 0;
    }
};

}  // namespace app
