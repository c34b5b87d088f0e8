// Asynchronous reads of files (the streaming-assets folder, the data folder):
// started now, done on a later frame, with the bytes or an error text
// (empty on success). Texture requests build on this in the renderer.
#pragma once

#include <memory>
#include <string>

#include "engine/io/Scene.h"

namespace engine {

class FileRequest : public AsyncOperation {
public:
    // A path, or a "file://" address. Other schemes fail with an error text, as
    // there is no network here.
    static std::shared_ptr<FileRequest> Get(const std::string& url);

    const std::string& url() const { return url_; }
    // Empty when the request succeeded.
    const std::string& error() const { return error_; }
    const std::string& bytes() const { return data_; }
    const std::string& text() const { return data_; }
    bool succeeded() const { return done_ && error_.empty(); }
    // Frees the data (the request stays done).
    void Dispose() { data_.clear(); data_.shrink_to_fit(); }

    // Internal: completes the request (called by the frame hook).
    void Complete();

private:
    std::string url_, error_, data_;
};


}  // namespace engine
