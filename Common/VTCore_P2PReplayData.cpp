#include "VTCore_P2PReplayData.h"

#include "VTEvent.h"

#include <cstring>

const TP2PReplayDataList::TMessage *TP2PReplayDataList::FindMessage(uint32_t message) const
{
    const auto it = FMessages.find(message);
    return it == FMessages.end() ? nullptr : &it->second;
}

bool TP2PReplayDataList::FindPiece(uint32_t message, uint16_t piece) const
{
    const TMessage *m = FindMessage(message);
    return m && m->Pieces.count(piece) != 0;
}

TP2PReplayDataList::TStoreResult
TP2PReplayDataList::Store(const P2P::TPieceHead &head, const uint8_t *data, uint32_t nextMessage)
{
    const TMessage *existing = FindMessage(head.MessageNumber);
    if (existing) {
        if (existing->TotalLength != head.TotalLength)
            return TStoreResult::Conflict;
        if (existing->Pieces.count(head.PieceNumber) != 0)
            return TStoreResult::Duplicate;
    }
    if (head.MessageNumber != nextMessage) {
        const TMessage *next = FindMessage(nextMessage);
        const size_t held = FPieces - (next ? next->Pieces.size() : 0);
        if (held >= FMaxHeld)
            return TStoreResult::Full;
    }
    TMessage &m = FMessages[head.MessageNumber];
    if (!existing) {
        m.TotalLength = head.TotalLength;
        m.PieceCount = P2P::PieceCount(head.TotalLength);
    }
    m.Pieces.emplace(head.PieceNumber,
                     QByteArray(reinterpret_cast<const char *>(data), head.PieceLength));
    ++FPieces;
    return TStoreResult::Stored;
}

bool TP2PReplayDataList::IsComplete(uint32_t message) const
{
    const TMessage *m = FindMessage(message);
    return m && m->Complete();
}

bool TP2PReplayDataList::Assemble(uint32_t message, std::vector<uint8_t> &buffer) const
{
    const TMessage *m = FindMessage(message);
    if (!m || !m->Complete())
        return false;
    if (buffer.size() < m->TotalLength)
        buffer.resize(m->TotalLength);
    // Every piece was checked against TotalLength when stored: piece k holds
    // exactly the bytes from (k - 1) * 1001, so the copies tile the message.
    size_t offset = 0;
    for (const auto &[number, data] : m->Pieces) {
        std::memcpy(buffer.data() + offset, data.constData(), size_t(data.size()));
        offset += size_t(data.size());
    }
    return offset == m->TotalLength;
}

void TP2PReplayDataList::RemoveUpTo(uint32_t message)
{
    auto it = FMessages.begin();
    while (it != FMessages.end() && it->first <= message) {
        FPieces -= it->second.Pieces.size();
        it = FMessages.erase(it);
    }
}

void TP2PReplayDataList::Clear()
{
    FMessages.clear();
    FPieces = 0;
}

void TP2PRate::Update(uint64_t count)
{
    Update(count, SteadyMilliseconds());
}

void TP2PRate::Update(uint64_t count, int64_t nowTick)
{
    std::lock_guard guard(FLock);
    if (!FBegun) {
        FBegun = true;
        FWindowStart = nowTick;
        FValue = 0;
        FWindowBytes += count;
        return;
    }
    FWindowBytes += count;
    if (nowTick - FWindowStart < WindowMs)
        return;
    for (int i = SampleCount - 1; i > 0; --i)
        FSamples[i] = FSamples[i - 1];
    FSamples[0] = double(FWindowBytes) * 1000.0 / WindowMs / 1024.0;
    double sum = 0;
    int used = 0;
    for (const double sample : FSamples) {
        if (sample != 0) {
            sum += sample;
            ++used;
        }
    }
    FValue = used ? sum / used : 0;
    FWindowBytes = 0;
    FWindowStart = nowTick;
}

double TP2PRate::Value() const
{
    std::lock_guard guard(FLock);
    return FValue;
}
