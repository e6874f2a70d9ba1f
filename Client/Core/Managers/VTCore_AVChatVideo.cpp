#include "VTCore_AVChatVideo.h"

#include "VTBugReport.h"
#include "VTException.h"

#include <xvid.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, "VTCore_AVChat", method};
}

// A peer's picture size sets what the decoder allocates and writes.
constexpr int MaxWidth = 1920;
constexpr int MaxHeight = 1080;
// Zero bytes after a copied frame: the bit reader fetches whole words ahead.
constexpr int ReadPadding = 64;

void GlobalInit()
{
    xvid_gbl_init_t init{};
    init.version = XVID_VERSION;
    init.cpu_flags = XVID_CPU_ASM;
    init.debug = 0;
    xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr);
}

} // namespace

TVideoGeometry MakeVideoGeometry(int width, int height, int bitCount)
{
    const int rows = std::abs(height);
    if (bitCount != 24 || width <= 0 || width > MaxWidth || rows == 0 || rows > MaxHeight)
        throw Exception(QStringLiteral("Unsupported picture format %1x%2x%3")
                            .arg(width)
                            .arg(height)
                            .arg(bitCount));
    TVideoGeometry g;
    g.Width = width;
    g.Height = rows;
    g.BytesPerPixel = bitCount / 8;
    g.Stride = ((bitCount * width + 31) / 32) * 4;
    g.ImageSize = g.Stride * rows;
    return g;
}

TAVChatVideoCoder::~TAVChatVideoCoder()
{
    FreeXvidEnc();
    FreeXvidDec();
}

bool TAVChatVideoCoder::CreateXvidEnc(const TVideoGeometry &geometry)
{
    return Guarded(Site("TAVChatSession.CreateXvidEnc"), [&] {
        std::lock_guard guard(FEncLock);
        if (FEncHandle)
            return true;
        GlobalInit();
        xvid_enc_create_t create{};
        create.version = XVID_VERSION;
        create.profile = 0xF4; // Advanced Simple, level 4
        create.width = geometry.Width;
        create.height = geometry.Height;
        create.global = XVID_GLOBAL_PACKED;
        create.fincr = 1;
        create.fbase = 16;
        create.max_key_interval = 160;
        for (int i = 0; i < 3; ++i) {
            create.min_quant[i] = 4;
            create.max_quant[i] = 6;
        }
        if (xvid_encore(nullptr, XVID_ENC_CREATE, &create, nullptr) < 0 || !create.handle)
            return false;
        FEncHandle = create.handle;
        FEncGeometry = geometry;
        // Room for a frame that codes larger than its picture.
        FEncOutput = QByteArray(geometry.ImageSize * 2 + 4096, '\0');
        return true;
    });
}

void TAVChatVideoCoder::FreeXvidEnc()
{
    Guarded(Site("TAVChatSession.FreeXvidEnc"), [&] {
        std::lock_guard guard(FEncLock);
        if (FEncHandle)
            xvid_encore(FEncHandle, XVID_ENC_DESTROY, nullptr, nullptr);
        FEncHandle = nullptr;
        FEncOutput.clear();
    });
}

bool TAVChatVideoCoder::CreateXvidDec(const TVideoGeometry &geometry)
{
    return Guarded(Site("TAVChatSession.CreateXvidDec"), [&] {
        std::lock_guard guard(FDecLock);
        return CreateDecoder(geometry);
    });
}

void TAVChatVideoCoder::FreeXvidDec()
{
    Guarded(Site("TAVChatSession.FreeXvidDec"), [&] {
        std::lock_guard guard(FDecLock);
        FreeDecoder();
    });
}

bool TAVChatVideoCoder::CreateDecoder(const TVideoGeometry &geometry)
{
    if (FDecHandle)
        return true;
    GlobalInit();
    xvid_dec_create_t create{};
    create.version = XVID_VERSION;
    // Created without a size: the decoder then reports each stream header's
    // size, which is checked against ours before any picture is written into
    // the output buffer.
    create.width = 0;
    create.height = 0;
    if (xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr) < 0 || !create.handle)
        return false;
    FDecHandle = create.handle;
    FDecGeometry = geometry;
    FDecOutput = QByteArray(geometry.ImageSize, '\0');
    return true;
}

void TAVChatVideoCoder::FreeDecoder()
{
    if (FDecHandle)
        xvid_decore(FDecHandle, XVID_DEC_DESTROY, nullptr, nullptr);
    FDecHandle = nullptr;
    FDecOutput.clear();
}

bool TAVChatVideoCoder::EncodePicture(const void *buffer, int length, QByteArray &coded,
                                      int &frameType)
{
    return Guarded(Site("TAVChatSession.XvidEncData"), [&] {
        std::lock_guard guard(FEncLock);
        coded.clear();
        frameType = 0;
        if (!FEncHandle || !buffer || length < FEncGeometry.ImageSize)
            return false;
        xvid_enc_frame_t frame{};
        frame.version = XVID_VERSION;
        frame.vop_flags =
            XVID_VOP_HALFPEL | XVID_VOP_INTER4V | XVID_VOP_TRELLISQUANT | XVID_VOP_HQACPRED;
        frame.motion = XVID_ME_ADVANCEDDIAMOND16 | XVID_ME_ADVANCEDDIAMOND8 |
                       XVID_ME_HALFPELREFINE16 | XVID_ME_HALFPELREFINE8 | XVID_ME_EXTSEARCH16 |
                       XVID_ME_EXTSEARCH8 | XVID_ME_CHROMA_PVOP | XVID_ME_CHROMA_BVOP;
        frame.type = XVID_TYPE_AUTO;
        frame.quant = 6;
        frame.input.csp = FEncGeometry.ColorSpace;
        frame.input.plane[0] = const_cast<void *>(buffer);
        frame.input.stride[0] = FEncGeometry.Stride;
        frame.bitstream = FEncOutput.data();
        frame.length = int(FEncOutput.size());
        xvid_enc_stats_t stats{};
        stats.version = XVID_VERSION;
        const int result = xvid_encore(FEncHandle, XVID_ENC_ENCODE, &frame, &stats);
        if (result <= 0 || result > FEncOutput.size())
            return false;
        coded = FEncOutput.left(result);
        frameType = stats.type;
        return true;
    });
}

bool TAVChatVideoCoder::DecodeFrame(const void *buffer, int length, QByteArray &picture)
{
    return Guarded(Site("TAVChatSession.XvidDecData"), [&] {
        std::lock_guard guard(FDecLock);
        picture.clear();
        if (!FDecHandle || !buffer || length <= 0 || length > FDecGeometry.ImageSize * 4 + 65536)
            return false;
        std::vector<unsigned char> input(size_t(length) + ReadPadding, 0);
        std::memcpy(input.data(), buffer, size_t(length));
        int pos = 0;
        while (pos < length) {
            xvid_dec_frame_t frame{};
            frame.version = XVID_VERSION;
            frame.bitstream = input.data() + pos;
            frame.length = length - pos;
            frame.output.csp = FDecGeometry.ColorSpace;
            frame.output.plane[0] = FDecOutput.data();
            frame.output.stride[0] = FDecGeometry.Stride;
            xvid_dec_stats_t stats{};
            stats.version = XVID_VERSION;
            const int used = xvid_decore(FDecHandle, XVID_DEC_DECODE, &frame, &stats);
            if (used <= 0)
                return false;
            pos += used;
            if (stats.type == XVID_TYPE_VOL) {
                // A stream of another size would be written past the
                // picture: the decoder is set up afresh at our size.
                if (stats.data.vol.width != FDecGeometry.Width ||
                    stats.data.vol.height != FDecGeometry.Height) {
                    const TVideoGeometry geometry = FDecGeometry;
                    FreeDecoder();
                    CreateDecoder(geometry);
                    return false;
                }
                continue;
            }
            if (stats.type > 0) {
                picture = FDecOutput;
                picture.detach();
                return true;
            }
        }
        return false;
    });
}

void TAVChatVideoCoder::OnVideoDataCallProc(const void *buffer, int length)
{
    Guarded(Site("VideoDataCallProc"), [&] {
        if (!buffer || length <= 0)
            return;
        if (Sinks.LocalVideoData)
            Sinks.LocalVideoData(QByteArray(static_cast<const char *>(buffer), length));
        QByteArray coded;
        int frameType = 0;
        if (EncodePicture(buffer, length, coded, frameType) && Sinks.VideoSenderInput)
            Sinks.VideoSenderInput(coded, frameType);
    });
}

void TAVChatVideoCoder::OnRecvVideoData(const void *buffer, int length, int frameType)
{
    Guarded(Site("TAVChatSession.OnRecvVideoData"), [&] {
        QByteArray picture;
        if (DecodeFrame(buffer, length, picture) && Sinks.RemoteVideoData)
            Sinks.RemoteVideoData(picture, frameType);
    });
}
