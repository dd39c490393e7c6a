#pragma once
// The page's short sounds through the desktop's sound server (PulseAudio, or
// PipeWire's PulseAudio service): each sound is uploaded once into the
// server's sample cache and a key press then costs one small request, where a
// Web Audio graph would render and stream silence for as long as the user
// types. Where there is no server, the page is told so and plays its sounds
// itself.

#include <pulse/context.h>
#include <pulse/glib-mainloop.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/sound_message.hpp"

namespace clavora::platform::gtk {

// window.webkit.messageHandlers.<name>; its presence tells the page to offer
// its sounds to the shell. Every request is answered true (done) or false
// (the page plays that sound itself from then on).
inline constexpr const char* kSoundMessageHandler = "clavoraSound";

class SoundServer {
public:
    SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;
    ~SoundServer();

    void attach(WebKitUserContentManager* content);

    // Signal and callback bodies; public for the C callbacks only.
    void message(JSCValue* value, WebKitScriptMessageReply* reply);
    void context_changed();
    struct Upload;
    void upload_changed(Upload* upload);
    void upload_writable(Upload* upload);
    struct PendingPlay;
    void play_started(PendingPlay* play, std::uint32_t voice);

    struct ReplyUnref {
        void operator()(WebKitScriptMessageReply* r) const noexcept { webkit_script_message_reply_unref(r); }
    };
    using ReplyPtr = std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>;
    struct JSCUnref {
        void operator()(JSCContext* c) const noexcept { g_object_unref(c); }
    };
    // A request answered later: the reply, and the script context its answer is made in.
    struct Answer {
        ReplyPtr reply;
        std::unique_ptr<JSCContext, JSCUnref> context;
        void send(bool done);
    };

private:
    enum class State { idle, connecting, ready, failed };
    void connect();
    void load(core::SoundLoad sound, Answer answer);
    void start_upload(core::SoundLoad sound, Answer answer);
    void play(const std::string& name);
    void fail_all();

    WebKitUserContentManager* content_ = nullptr;
    pa_glib_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    State state_ = State::idle;
    std::list<std::pair<core::SoundLoad, Answer>> waiting_;  // loads sent before the server answered
    std::list<std::unique_ptr<Upload>> uploads_;
    std::map<std::uint64_t, std::unique_ptr<PendingPlay>> plays_;
    std::set<std::string> loaded_;
    core::SoundVoices voices_;
};

}  // namespace clavora::platform::gtk
