/*
 * Adapts the playback worker to the controller's port by forwarding each call, with the
 * first-frame path working on the same control and frame slot as the worker.
 */
#pragma once
#include <functional>
#include <string>

#include "app/core/worker_ports.h"
#include "video/playback_worker.h"

namespace tarvix {

// The playback worker as the controller sees it.
class PlaybackWorkerPort final : public PlaybackPort {
public:
    PlaybackWorkerPort(PlaybackControl& control, FrameSlot& slot, const PictureGeometry& geometry,
                       std::function<int()> fpsKey)
        : control_(control), slot_(slot), worker_(control, slot, geometry, std::move(fpsKey)) {}

    void start(const std::string& path) override { worker_.start(path); }
    void requestStop() override { worker_.requestStop(); }
    bool active() const override { return worker_.active(); }
    bool waitFinished(int timeoutMs) override { return worker_.waitFinished(timeoutMs); }
    void showFirstFrame(const std::string& path) override {
        // The qualified name reaches the free function; unqualified, lookup would stop at this
        // one-argument member.
        tarvix::showFirstFrame(path, control_, slot_);
    }

private:
    // Held by reference, so both must outlive this port.
    PlaybackControl& control_;
    FrameSlot& slot_;
    PlaybackWorker worker_;
};

}  // namespace tarvix
