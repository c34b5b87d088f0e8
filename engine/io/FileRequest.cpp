/*
 * Get queues a shared request, and a FrameStart hook later calls Complete, which reads the file in
 * one blocking step, records bytes or an error, and invokes completed.
 */
#include "engine/io/FileRequest.h"

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/PerEngine.h"
#include "engine/io/Resources.h"

namespace engine {

namespace {
struct RequestQueue {
    std::vector<std::shared_ptr<FileRequest>> pending;
    RequestQueue() {
        // Requests made in a frame complete at the start of the next one.
        Engine::Current()->AddHook(Phase::FrameStart, 5, [this] {
            // The list is moved out first because a completed handler may call Get, which appends
            // to pending and would upset the loop; such a request waits for the next frame.
            auto now = std::move(pending);
            pending.clear();
            for (auto& r : now) r->Complete();
        });
    }
};
}  // namespace

std::shared_ptr<FileRequest> FileRequest::Get(const std::string& url) {
    auto r = std::make_shared<FileRequest>();
    r->url_ = url;
    PerEngine<RequestQueue>().pending.push_back(r);
    return r;
}

void FileRequest::Complete() {
    // A second call must not invoke completed again.
    if (done_) return;
    std::string path = url_;
    if (path.rfind("file://", 0) == 0) path = path.substr(7);
    else if (path.find("://") != std::string::npos) {
        error_ = "Cannot connect to destination host";
        progress_ = 1;
        done_ = true;
        completed.Invoke(this);
        return;
    }
    if (!ReadFileBytes(path, data_)) error_ = "HTTP/1.1 404 Not Found";
    progress_ = 1;
    done_ = true;
    completed.Invoke(this);
}

}  // namespace engine
