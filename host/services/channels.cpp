// "Channel Info 2" and "Animation Envelopes 2": the camera's channels (its channel group is
// the camera itself) and the envelopes and keys behind them.
#include "host/service_call.h"
#include "host/services/services.h"

namespace host {

using namespace taverin;

namespace {

Channel* channel_behind(ChannelId ch) { return object_behind<Channel>(ch); }
Envelope* envelope_behind(EnvelopeId env) { return object_behind<Envelope>(env); }

// ---------------------------------------------------------------- Channel Info 2
ChannelId next_channel(ChanGroupId group, ChannelId prev) {
    ServiceCall call;
    if (!call) return nullptr;
    call.log("channel.next(%s)", prev ? "channel" : "null");
    Camera& cam = call.scene().camera;
    // Only the scene's camera is a channel group; any other group, or a hostile strike, ends the
    // walk with null.
    if (object_behind<Camera>(group) != &cam || call.hostility().strikes()) return nullptr;
    auto& chans = cam.channels;
    if (chans.empty()) return nullptr;
    // A null prev starts the walk at the first channel.
    if (!prev) return handle_of<ChannelId>(&chans[0]);
    // The last channel is never matched, so it and an unknown prev both end with null. Handles
    // point at elements of the vector, so a walk relies on it not growing meanwhile.
    for (size_t i = 0; i + 1 < chans.size(); ++i)
        if (&chans[i] == channel_behind(prev)) return handle_of<ChannelId>(&chans[i + 1]);
    return nullptr;
}

const char* channel_name(ChannelId ch) {
    ServiceCall call;
    if (!call) return nullptr;
    // The pointer refers to the channel's own name string and stays valid as long as the channel
    // does.
    const char* n = ch ? channel_behind(ch)->name.c_str() : nullptr;
    if (call.hostility().strikes()) {
        static const char* const odd[] = {nullptr, "", "FocalDistanceFocalDistanceFocalDistanceFocal", "Focal",
                                          "FocalDistanc"};
        // Under a strike, one of five odd answers replaces the name, chosen by pick() % 5.
        n = odd[call.hostility().pick() % 5];
    }
    call.log("channel.name() -> %s", quoted(n).c_str());
    return n;
}

EnvelopeId channel_envelope(ChannelId ch) {
    ServiceCall call;
    if (!call) return nullptr;
    call.log("channel.envelope(%s)", ch ? channel_behind(ch)->name.c_str() : "null");
    // A null channel, or one without an envelope, gives a null handle before null_or sees it.
    return call.hostility().null_or(handle_of<EnvelopeId>(ch ? channel_behind(ch)->envelope.get() : nullptr));
}

// ---------------------------------------------------------------- Animation Envelopes 2
// A key made here takes the host's default shape, TCB with tension, continuity and bias 0: with
// three keys or more, the focal distance runs smoothly through them rather than in straight lines.
KeyId create_key(EnvelopeId env, double time, double value) {
    ServiceCall call;
    if (!call) return nullptr;
    call.log("envelope.create_key(%g, %.17g)", time, value);
    if (!env) return nullptr;
    // The write is recorded before the key is made, and true marks a creation.
    call.record().key_writes.push_back({true, time, value});
    return handle_of<KeyId>(envelope_behind(env)->create(time, value));
}

KeyId find_key(EnvelopeId env, double time) {
    ServiceCall call;
    if (!call) return nullptr;
    call.log("envelope.find_key(%g)", time);
    // A null envelope gives null without a search.
    return call.hostility().null_or(env ? handle_of<KeyId>(envelope_behind(env)->find(time)) : nullptr);
}

int32_t key_set(EnvelopeId, KeyId key, int32_t attr, void* value) {
    ServiceCall call;
    if (!call) return 0;
    // Read before the checks so the log shows it; a null value logs as 0.
    const double v = value ? *static_cast<double*>(value) : 0.0;
    call.log("envelope.key_set(%d, %.17g)", attr, v);
    // Only the value attribute can be set; anything else returns 0 and records nothing. The
    // envelope argument is not used.
    if (!key || !value || attr != kKeyValue) return 0;
    Key* k = object_behind<Key>(key);
    k->value = v;
    // false marks a change to an existing key, recorded at that key's own time.
    call.record().key_writes.push_back({false, k->time, v});
    return 1;
}

}  // namespace

void fill_channel_services(ServiceRecords& r) {
    // The null entries are the services left unprovided.
    r.channels = ChannelInfoService{nullptr, next_channel, nullptr, channel_name, {}, channel_envelope};
    r.envelopes = EnvelopeService{{}, create_key, nullptr, find_key, nullptr, nullptr, key_set};
}

}  // namespace host
