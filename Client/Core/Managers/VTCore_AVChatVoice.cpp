#include "VTCore_AVChatVoice.h"

#include "DebugOutput.h"
#include "VTBugReport.h"

#include <speex/speex.h>
#include <speex/speex_preprocess.h>

#include <algorithm>
#include <cstring>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_AVChat", method};
}

QByteArray FrameBytes(const TAVChatVoiceCoder::TFrame &frame)
{
    return QByteArray(reinterpret_cast<const char *>(frame.data()), SpeexFrameBytes);
}

void DebugCtl(void *encoder, int request, const char *name)
{
    spx_int32_t value = 0;
    speex_encoder_ctl(encoder, request, &value);
    DebugOutput::WriteLine(QStringLiteral("%1=%2").arg(QLatin1String(name)).arg(value));
}

} // namespace

TAVChatVoiceCoder::TAVChatVoiceCoder()
{
    speex_Init();
}

TAVChatVoiceCoder::~TAVChatVoiceCoder()
{
    speex_UnInitEncoder();
    speex_UnInitDecoder();
    speex_UnInit();
}

void TAVChatVoiceCoder::speex_Init()
{
    Guarded(Site("TAVChatSession.speex_Init"), [&] {
        std::lock_guard guard(FEncLock);
        if (FPreprocess)
            return;
        FPreprocess = speex_preprocess_state_init(SpeexFrameSamples, SpeexSampleRate);
        spx_int32_t on = 1, suppress = -15;
        float agcLevel = 16000.0f;
        speex_preprocess_ctl(FPreprocess, SPEEX_PREPROCESS_SET_DENOISE, &on);
        speex_preprocess_ctl(FPreprocess, SPEEX_PREPROCESS_SET_NOISE_SUPPRESS, &suppress);
        speex_preprocess_ctl(FPreprocess, SPEEX_PREPROCESS_SET_AGC, &on);
        speex_preprocess_ctl(FPreprocess, SPEEX_PREPROCESS_SET_AGC_LEVEL, &agcLevel);
    });
}

void TAVChatVoiceCoder::speex_UnInit()
{
    Guarded(Site("TAVChatSession.speex_UnInit"), [&] {
        std::lock_guard guard(FEncLock);
        if (FPreprocess)
            speex_preprocess_state_destroy(FPreprocess);
        FPreprocess = nullptr;
    });
}

void TAVChatVoiceCoder::speex_InitEncoder()
{
    Guarded(Site("TAVChatSession.speex_InitEncoder"), [&] {
        std::lock_guard guard(FEncLock);
        if (FEncoder)
            return;
        FEncoder = speex_encoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
        spx_int32_t quality = 8, on = 1, complexity = 2;
        float vbrQuality = 8.0f;
        speex_encoder_ctl(FEncoder, SPEEX_SET_QUALITY, &quality);
        speex_encoder_ctl(FEncoder, SPEEX_SET_VBR, &on);
        speex_encoder_ctl(FEncoder, SPEEX_SET_VBR_QUALITY, &vbrQuality);
        speex_encoder_ctl(FEncoder, SPEEX_SET_COMPLEXITY, &complexity);
        speex_encoder_ctl(FEncoder, SPEEX_SET_VAD, &on);
        speex_encoder_ctl(FEncoder, SPEEX_SET_DTX, &on);
        speex_encoder_ctl(FEncoder, SPEEX_SET_HIGHPASS, &on);
        FEncBits = new SpeexBits;
        speex_bits_init(FEncBits);
        DebugCtl(FEncoder, SPEEX_GET_BITRATE, "SPEEX_GET_BITRATE");
        DebugCtl(FEncoder, SPEEX_GET_ABR, "SPEEX_GET_ABR");
        DebugCtl(FEncoder, SPEEX_GET_SAMPLING_RATE, "SPEEX_GET_SAMPLING_RATE");
        DebugCtl(FEncoder, SPEEX_GET_PLC_TUNING, "SPEEX_GET_PLC_TUNING");
        DebugCtl(FEncoder, SPEEX_GET_VBR_MAX_BITRATE, "SPEEX_GET_VBR_MAX_BITRATE");
    });
}

void TAVChatVoiceCoder::speex_UnInitEncoder()
{
    Guarded(Site("TAVChatSession.speex_UnInitEncoder"), [&] {
        std::lock_guard guard(FEncLock);
        if (FEncBits) {
            speex_bits_destroy(FEncBits);
            delete FEncBits;
            FEncBits = nullptr;
        }
        if (FEncoder)
            speex_encoder_destroy(FEncoder);
        FEncoder = nullptr;
    });
}

void TAVChatVoiceCoder::speex_InitDecoder()
{
    Guarded(Site("TAVChatSession.speex_InitDecoder"), [&] {
        std::lock_guard guard(FDecLock);
        if (FDecoder)
            return;
        FDecoder = speex_decoder_init(speex_lib_get_mode(SPEEX_MODEID_WB));
        spx_int32_t on = 1;
        speex_decoder_ctl(FDecoder, SPEEX_SET_ENH, &on);
        speex_decoder_ctl(FDecoder, SPEEX_SET_HIGHPASS, &on);
        FDecBits = new SpeexBits;
        speex_bits_init(FDecBits);
    });
}

void TAVChatVoiceCoder::speex_UnInitDecoder()
{
    Guarded(Site("TAVChatSession.speex_UnInitDecoder"), [&] {
        std::lock_guard guard(FDecLock);
        if (FDecBits) {
            speex_bits_destroy(FDecBits);
            delete FDecBits;
            FDecBits = nullptr;
        }
        if (FDecoder)
            speex_decoder_destroy(FDecoder);
        FDecoder = nullptr;
    });
}

QByteArray TAVChatVoiceCoder::EncodeFrame(const void *buffer, int length, QByteArray *preprocessed)
{
    return Guarded(Site("TAVChatSession.speex_Encode"), [&] {
        std::lock_guard guard(FEncLock);
        // A short capture buffer is never read beyond its end.
        FCaptureFrame.fill(0);
        if (buffer && length > 0)
            std::memcpy(FCaptureFrame.data(), buffer, std::min(length, SpeexFrameBytes));
        if (FPreprocess)
            speex_preprocess_run(FPreprocess, FCaptureFrame.data());
        if (preprocessed)
            *preprocessed = FrameBytes(FCaptureFrame);
        FEncodedLength = 0;
        if (!FEncoder)
            return QByteArray();
        speex_bits_reset(FEncBits);
        speex_encode_int(FEncoder, FCaptureFrame.data(), FEncBits);
        FEncodedLength = speex_bits_write(FEncBits, FEncoded.data(), SpeexEncodedCapacity);
        return QByteArray(FEncoded.data(), std::max(FEncodedLength, 0));
    });
}

bool TAVChatVoiceCoder::DecodeFrame(const void *buffer, int length, QByteArray *pcm)
{
    return Guarded(Site("TAVChatSession.speex_Decode"), [&] {
        std::lock_guard guard(FDecLock);
        // A frame larger than any coded frame is not one of ours.
        if (!FDecoder || !buffer || length <= 0 || length > SpeexEncodedCapacity)
            return false;
        speex_bits_read_from(FDecBits, static_cast<const char *>(buffer), length);
        if (speex_decode_int(FDecoder, FDecBits, FDecodedFrame.data()) != 0)
            return false;
        if (pcm)
            *pcm = FrameBytes(FDecodedFrame);
        return true;
    });
}

void TAVChatVoiceCoder::OnAudioDataCallProc(const void *buffer, int length)
{
    Guarded(Site("AudioDataCallProc"), [&] {
        QByteArray preprocessed;
        const QByteArray coded = EncodeFrame(buffer, length, &preprocessed);
        if (coded.isEmpty())
            return;
        if (Sinks.AudioSenderInput)
            Sinks.AudioSenderInput(coded);
        if (Sinks.LocalAudioData)
            Sinks.LocalAudioData(preprocessed);
    });
}

void TAVChatVoiceCoder::OnRecvAudioData(const void *buffer, int length)
{
    Guarded(Site("TAVChatSession.OnRecvAudioData"), [&] {
        QByteArray pcm;
        if (!DecodeFrame(buffer, length, &pcm))
            return;
        if (Sinks.AudioPlayerInput)
            Sinks.AudioPlayerInput(pcm);
        if (Sinks.RemoteAudioData)
            Sinks.RemoteAudioData(pcm);
    });
}
