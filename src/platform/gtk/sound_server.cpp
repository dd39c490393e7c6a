/*
 * Plays a web page's sounds through PulseAudio. Script messages carry either a sound to load,
 * which is uploaded into the server's sample cache, or the name of a sound to play from there. The
 * first load opens the connection, and loads that arrive while it is being made wait in waiting_.
 * PulseAudio reports back through callbacks on the GLib main loop, which carry raw pointers to the
 * server object or to records owned by uploads_ and plays_. Once state_ is failed, no later load
 * reconnects.
 */
#include "platform/gtk/sound_server.hpp"

#include <pulse/introspect.h>
#include <pulse/proplist.h>
#include <pulse/scache.h>
#include <pulse/stream.h>
#include <pulse/volume.h>

#include <utility>
#include <variant>

#include "platform/gtk/gobject_ptr.hpp"
#include "platform/gtk/guarded.hpp"

namespace clavora::platform::gtk {

// One sound on its way to the server. The stream callbacks hold its address, so it must stay put
// from start_upload until upload_changed sees the stream end.
struct SoundServer::Upload {
    SoundServer* owner = nullptr;
    core::SoundLoad sound;
    Answer answer;
    pa_stream* stream = nullptr;
    // Set when upload_writable first runs: it keeps a repeated write request from sending the
    // samples twice, and tells upload_changed whether the stream ended before any write.
    bool written = false;
};

// Carries a play request to its callback, where the voice index first becomes known. plays_ owns
// it under its serial until play_started takes it out.
struct SoundServer::PendingPlay {
    SoundServer* owner = nullptr;
    std::string name;
    std::uint64_t serial = 0;
};

namespace {

void answer(WebKitScriptMessageReply* reply, JSCContext* context, bool done) {
    GObjectPtr<JSCValue> value(jsc_value_new_boolean(context, done ? TRUE : FALSE));
    webkit_script_message_reply_return_value(reply, value.get());
}

// Releasing the handle does not cancel the request. A null operation means that none was issued.
void drop(pa_operation* op) {
    if (op) pa_operation_unref(op);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
    guarded("a sound request", [&] { static_cast<SoundServer*>(data)->message(value, reply); });
    // TRUE tells WebKit the message is handled, even when the reply itself comes later.
    return TRUE;
}

void on_context_state(pa_context*, void* data) {
    guarded("the sound server", [&] { static_cast<SoundServer*>(data)->context_changed(); });
}

void on_upload_state(pa_stream*, void* data) {
    auto* upload = static_cast<SoundServer::Upload*>(data);
    guarded("uploading a sound", [&] { upload->owner->upload_changed(upload); });
}

void on_upload_write(pa_stream*, size_t, void* data) {
    auto* upload = static_cast<SoundServer::Upload*>(data);
    guarded("uploading a sound", [&] { upload->owner->upload_writable(upload); });
}

void on_play_started(pa_context*, uint32_t voice, void* data) {
    auto* play = static_cast<SoundServer::PendingPlay*>(data);
    guarded("playing a sound", [&] { play->owner->play_started(play, voice); });
}

}  // namespace

// Replies at most once: both references are released afterwards, so a second call finds them
// empty.
void SoundServer::Answer::send(bool done) {
    if (reply && context) answer(reply.get(), context.get(), done);
    reply.reset();
    context.reset();
}

SoundServer::SoundServer() = default;

SoundServer::~SoundServer() {
    if (content_) {
        g_signal_handlers_disconnect_by_data(content_, this);
        webkit_user_content_manager_unregister_script_message_handler(content_, kSoundMessageHandler);
        g_object_unref(content_);
    }
    // Streams and the context go before the records their callbacks point to:
    // once disconnected, no callback of theirs runs again.
    for (auto& upload : uploads_) {
        // Disconnecting changes the stream's state. With the callback still set, that would reach
        // upload_changed, which removes entries from uploads_ while this loop walks it.
        pa_stream_set_state_callback(upload->stream, nullptr, nullptr);
        pa_stream_set_write_callback(upload->stream, nullptr, nullptr);
        pa_stream_disconnect(upload->stream);
        pa_stream_unref(upload->stream);
    }
    if (context_) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
    }
    // The context works through this loop's API, so the loop goes last.
    if (loop_) pa_glib_mainloop_free(loop_);
}

void SoundServer::attach(WebKitUserContentManager* content) {
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(content, kSoundMessageHandler,
                                                                                nullptr))
        return;
    // Set only once registration has succeeded, so the destructor undoes nothing that was not
    // done.
    content_ = static_cast<WebKitUserContentManager*>(g_object_ref(content));
    const std::string signal = std::string("script-message-with-reply-received::") + kSoundMessageHandler;
    g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), this);
}

void SoundServer::message(JSCValue* value, WebKitScriptMessageReply* reply) {
    if (!jsc_value_is_string(value)) {
        webkit_script_message_reply_return_error_message(reply, "a sound request is a string");
        return;
    }
    GCharPtr text(jsc_value_to_string(value));
    auto parsed = core::parse_sound_message(text.get());
    if (auto* error = std::get_if<core::SoundMessageError>(&parsed)) {
        webkit_script_message_reply_return_error_message(reply, error->reason.c_str());
        return;
    }
    if (auto* sound = std::get_if<core::SoundPlay>(&parsed)) {
        // A play is answered at once: true means the sound was loaded and a play was attempted,
        // not that it was heard. A play never opens the connection, so before the first load the
        // answer is false.
        const bool can = state_ == State::ready && loaded_.count(sound->name) != 0;
        if (can) play(sound->name);
        answer(reply, jsc_value_get_context(value), can);
        return;
    }
    // The answer to a load may come after this handler returns, so the reply and the context,
    // which is only borrowed from the value, each need a reference of their own.
    JSCContext* context = jsc_value_get_context(value);
    load(std::move(std::get<core::SoundLoad>(parsed)),
         Answer{ReplyPtr(webkit_script_message_reply_ref(reply)),
                decltype(Answer::context)(static_cast<JSCContext*>(g_object_ref(context)))});
}

// Called only in the idle state, so one loop and one context are made at most. It returns before
// the connection is up; context_changed learns the outcome.
void SoundServer::connect() {
    state_ = State::connecting;
    loop_ = pa_glib_mainloop_new(nullptr);
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Clavora");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "org.zerin.clavora");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "org.zerin.clavora");
    context_ = pa_context_new_with_proplist(pa_glib_mainloop_get_api(loop_), "Clavora", props);
    pa_proplist_free(props);
    if (!context_) {
        state_ = State::failed;
        return;
    }
    pa_context_set_state_callback(context_, on_context_state, this);
    // A server is used only where the desktop runs one: none is started for us.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) state_ = State::failed;
}

void SoundServer::context_changed() {
    switch (pa_context_get_state(context_)) {
        case PA_CONTEXT_READY: {
            state_ = State::ready;
            auto waiting = std::move(waiting_);
            for (auto& [sound, answer] : waiting) start_upload(std::move(sound), std::move(answer));
            break;
        }
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // The page plays its sounds itself from the next key on.
            state_ = State::failed;
            loaded_.clear();
            fail_all();
            break;
        default:
            break;
    }
}

void SoundServer::fail_all() {
    for (auto& entry : waiting_) entry.second.send(false);
    waiting_.clear();
}

// A name already loaded passes the limit, since it takes no new place: with loaded_ and uploads_
// together at kMaxSounds, a new name is refused while a loaded one is uploaded again.
void SoundServer::load(core::SoundLoad sound, Answer answer) {
    if (state_ == State::idle) connect();
    const bool known = loaded_.count(sound.name) != 0;
    if (state_ == State::failed || (!known && loaded_.size() + uploads_.size() >= core::kMaxSounds)) {
        answer.send(false);
    } else if (state_ == State::connecting) {
        waiting_.emplace_back(std::move(sound), std::move(answer));
    } else {
        start_upload(std::move(sound), std::move(answer));
    }
}

void SoundServer::start_upload(core::SoundLoad sound, Answer answer) {
    const pa_sample_spec spec{PA_SAMPLE_S16LE, sound.rate, 1};
    const std::string sample = core::server_sample_name(sound.name);
    pa_stream* stream = pa_stream_new(context_, sample.c_str(), &spec, nullptr);
    if (!stream) {
        answer.send(false);
        return;
    }
    auto upload = std::make_unique<Upload>();
    upload->owner = this;
    upload->stream = stream;
    // The server is told the full length up front. Samples are 16-bit mono, so 1000 of them make
    // 2000 bytes.
    const std::size_t bytes = sound.samples.size() * sizeof(std::int16_t);
    upload->sound = std::move(sound);
    upload->answer = std::move(answer);
    pa_stream_set_state_callback(stream, on_upload_state, upload.get());
    pa_stream_set_write_callback(stream, on_upload_write, upload.get());
    Upload* raw = upload.get();
    uploads_.push_back(std::move(upload));
    // A connect that fails at once may bring no state callback, so the end is handled directly.
    // The record must already be in uploads_, because upload_changed removes it from there.
    if (pa_stream_connect_upload(stream, bytes) < 0) upload_changed(raw);
}

void SoundServer::upload_writable(Upload* upload) {
    if (upload->written) return;
    upload->written = true;
    const auto& samples = upload->sound.samples;
    // The stream was opened for exactly this many bytes, so one write carries the whole sound.
    // Finishing the upload ends the stream, which leads to upload_changed.
    if (pa_stream_write(upload->stream, samples.data(), samples.size() * sizeof(std::int16_t), nullptr, 0,
                        PA_SEEK_RELATIVE) < 0 ||
        pa_stream_finish_upload(upload->stream) < 0)
        pa_stream_disconnect(upload->stream);
}

void SoundServer::upload_changed(Upload* upload) {
    const pa_stream_state_t state = pa_stream_get_state(upload->stream);
    // States on the way up are ignored. Unconnected counts as an end because start_upload comes
    // here when connecting fails.
    if (state != PA_STREAM_TERMINATED && state != PA_STREAM_FAILED && state != PA_STREAM_UNCONNECTED) return;
    // An upload that ends after all its bytes went out is in the cache.
    const bool done = state == PA_STREAM_TERMINATED && upload->written;
    if (done) {
        // Recorded before the answer goes out, so a play the page sends in response finds the
        // name.
        loaded_.insert(upload->sound.name);
        voices_.set_length(upload->sound.name, core::sound_length_ms(upload->sound));
    }
    upload->answer.send(done);
    pa_stream_set_state_callback(upload->stream, nullptr, nullptr);
    pa_stream_set_write_callback(upload->stream, nullptr, nullptr);
    pa_stream_unref(upload->stream);
    // This destroys the record, so the pointer must not be used afterwards.
    uploads_.remove_if([upload](const std::unique_ptr<Upload>& u) { return u.get() == upload; });
}

void SoundServer::play(const std::string& name) {
    // The clock gives microseconds and voices_ gets milliseconds: 2500000 becomes 2500.
    const auto begun = voices_.begin(name, g_get_monotonic_time() / 1000);
    if (begun.stop) drop(pa_context_kill_sink_input(context_, *begun.stop, nullptr, nullptr));
    auto pending = std::make_unique<PendingPlay>(PendingPlay{this, name, begun.serial});
    const std::string sample = core::server_sample_name(name);
    pa_operation* op = pa_context_play_sample_with_proplist(context_, sample.c_str(), nullptr, PA_VOLUME_NORM,
                                                           nullptr, on_play_started, pending.get());
    // Without an operation no callback will come, so the record is simply freed on return.
    if (!op) return;
    pa_operation_unref(op);
    plays_.emplace(begun.serial, std::move(pending));
}

void SoundServer::play_started(PendingPlay* play, std::uint32_t voice) {
    // The extracted node keeps the record alive to the end of this method, as its name and serial
    // are still read below.
    const auto node = plays_.extract(play->serial);
    // The server reports this index when the sample could not be played, so there is no voice to
    // track.
    if (voice == PA_INVALID_INDEX) return;
    // Until now the voice had no known index, so a newer play could not have stopped it by one.
    // voices_ may therefore name a voice to end here.
    if (const auto stop = voices_.started(play->name, play->serial, voice))
        drop(pa_context_kill_sink_input(context_, *stop, nullptr, nullptr));
}

}  // namespace clavora::platform::gtk
