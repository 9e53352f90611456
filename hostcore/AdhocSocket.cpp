// The ad hoc transport over a TCP stream on 127.0.0.1, or over a local
// stream socket of the link's own name (the kernel's abstract names: no file,
// and two links of other names never meet, as two trees' ports might).
//
// The two sides first greet. The dialler sends "ADH3", its own peer id, the
// peer id it expects at the other end, two zero bytes and 16 random bytes (a
// challenge); the listener answers with the same of its own. The dialler then
// sends its proof, HMAC-SHA-256 under the link's token of "ADH3", its id, the
// listener's id, its challenge, the listener's, and the link's name (or its
// address for a port); the listener answers a byte, 1 with its own proof (the
// same with the roles swapped) or 0 when the dialler's proof is not of its
// token. Each proof covers the other side's fresh challenge, so only a
// runner given the token greets as the peer, and a greeting seen once cannot
// be played again. Without a token (a named link only) the key is empty and
// the link's name is all a runner must know. A connection that does not greet
// as the expected peer within a moment is refused and closed, and only a
// few connections greet at a time (the rest are refused at once), so stray
// clients cannot hold the listener. Once linked, sends are queued and go out
// as the socket takes them: no frame waits on a send.
//
// Stream items: a message is type 1 and code, a, b (3 x 32 bits); a record
// is type 2, the frame (32 bits), the sender's peer id (8 bits) and the 12
// record bytes; type 3 (alone) is the peer leaving on purpose. A stream that
// ends without it is a lost peer: the link error. Type 4 is a record of the
// mahjong record exchange: the sender's member number (8 bits), the size (16
// bits) and that many bytes. Type 5 is a selection record of the network
// menus, type 6 a lobby message (hostcore/AdhocLobby.cpp) and type 8 the
// town session's status (hostcore/Adhoc.cpp), all framed as type 4. Type 7
// is a record the sender relays for a peer id no machine owns, framed as
// type 2 with that peer id. Type 9 opens each of the sender's frames: its
// number, counted from 0 at the first (32 bits). Type 10 (alone) is the
// sender leaving its battle's exchange: no more records of that battle follow.
// Everything is little-endian.
//
// A stepped link (every scene over the link but the battle, whose lockstep
// exchanges the input within the frame) sees the peer frame by frame: in this runner's frame n only what the peer sent in
// its frames before n is taken in, and a wait for the peer (CatchUp) lasts
// until the peer has run those frames, however long that takes on the
// clock. What either runner sees in a frame is then the same on every run,
// whatever the load of the machine.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/Adhoc.h"
#include "common/bytes/Bytes.h"
#include "host/Console.h"
#include "host/NetState.h"
#include "host/SceneManager.h"
#include "hostcore/LinkProof.h"
#include "hostcore/StandInModule.h"
#include "hostcore/control/AdhocControl.h"
#include "hostcore/control/AdhocLobbyControl.h"
#include "hostcore/control/AdhocSocketControl.h"
#include "hostcore/control/ConsoleControl.h"
#include "hostcore/control/NetExchangeControl.h"
#include "host/NetExchange.h"

namespace {
constexpr uint8_t kItemMessage = 1;
constexpr uint8_t kItemInput = 2;
constexpr uint8_t kItemLeave = 3;
constexpr uint8_t kItemExchange = 4;
constexpr uint8_t kItemSelection = 5;
constexpr uint8_t kItemLobby = 6;
constexpr uint8_t kItemRelayed = 7;
constexpr uint8_t kItemTownStatus = 8;
constexpr uint8_t kItemFrame = 9;
constexpr uint8_t kItemLeftExchange = 10;
constexpr size_t kFrameSize = 1 + 4;
constexpr size_t kExchangeHeader = 1 + 1 + 2;
constexpr size_t kHelloHeader = 8;
constexpr size_t kChallengeSize = 16;
constexpr size_t kHelloSize = kHelloHeader + kChallengeSize;
constexpr size_t kProofSize = 32;
// How long an accepted connection has to greet before it is refused.
constexpr double kHelloSeconds = 2.0;
constexpr size_t kMessageSize = 1 + 12;
constexpr size_t kInputSize = 1 + 4 + 1 + AdhocInput::kRecordSize;
// More than this unread is no peer of ours: the link is given up. A
// stepped link holds back what a peer ahead of it sent, and a scene that does
// not exchange leaves the stream to the next that does: both take room.
constexpr size_t kMaxBuffered = 8 * 1024 * 1024;
// More than this waiting to go out: the peer has stopped taking anything in.
constexpr size_t kMaxQueued = 8 * 1024 * 1024;
// How long a run that ends may still spend handing its last items over.
constexpr int kFlushAtCloseMs = 2000;

class SocketTransport : public AdhocTransport {
public:
    SocketTransport(int fd, int ownId, int peerId) : fd_(fd), ownId_(ownId), peerId_(peerId) {}
    // The runner's frame (-1 before its first); a stepped link takes in
    // the peer's items up to its mark of the same frame.
    static int64_t ownFrame;
    static bool stepped;
    static bool hostLeaveEndsLink;
    static constexpr int32_t kBattleScene = 2;
    static bool SteppedNow() {
        if (!stepped) return false;
        const SceneRequest* scene = GetSceneManager()->GetSceneParameter();
        return !scene || scene->sceneId != kBattleScene;
    }
    ~SocketTransport() override { Close(); }

    uint32_t PeerMask() const override { return gone_ ? 0u : 1u << peerId_; }

    void SendMessage(const AdhocMessage& m) override { outgoing_.push_back(m); }

    void SendInput(const AdhocInput& in) override {
        if (in.relayed) {
            // The messages wait for the own record, which follows at once.
            uint8_t item[kInputSize];
            item[0] = kItemRelayed;
            WriteU32LE(item + 1, in.frame);
            item[5] = uint8_t(in.peer);
            std::memcpy(item + 6, in.record, AdhocInput::kRecordSize);
            return WriteAll(item, sizeof item);
        }
        std::vector<uint8_t> bytes;
        for (const AdhocMessage& m : outgoing_) {
            uint8_t item[kMessageSize];
            item[0] = kItemMessage;
            WriteU32LE(item + 1, uint32_t(m.code));
            WriteU32LE(item + 5, uint32_t(m.a));
            WriteU32LE(item + 9, uint32_t(m.b));
            bytes.insert(bytes.end(), item, item + sizeof item);
        }
        outgoing_.clear();
        uint8_t item[kInputSize];
        item[0] = kItemInput;
        WriteU32LE(item + 1, in.frame);
        item[5] = uint8_t(in.peer);
        std::memcpy(item + 6, in.record, AdhocInput::kRecordSize);
        bytes.insert(bytes.end(), item, item + sizeof item);
        WriteAll(bytes.data(), bytes.size());
    }

    // A record of the mahjong exchange goes out at once, with the messages
    // waiting for a ride.
    void SendExchange(int member, const uint8_t* record, int size, uint8_t type = kItemExchange) {
        std::vector<uint8_t> bytes(kExchangeHeader + size_t(size));
        bytes[0] = type;
        bytes[1] = uint8_t(member);
        bytes[2] = uint8_t(size & 0xFF);
        bytes[3] = uint8_t(size >> 8);
        std::memcpy(bytes.data() + kExchangeHeader, record, size_t(size));
        WriteAll(bytes.data(), bytes.size());
    }

    bool Gone() const { return gone_ || fd_ < 0; }

    void LeaveExchange() override {
        const uint8_t item = kItemLeftExchange;
        WriteAll(&item, 1);
    }

    // A peer that is still connected but runs no frame is lost all the same.
    void GiveUp(const char* why) {
        Lost(why);
        Left();
    }

    // The peer's frame, as its last mark says (-1 before its first).
    int64_t PeerFrame() const { return peerFrame_; }

    void SendFrameMark(uint32_t frame) {
        uint8_t item[kFrameSize];
        item[0] = kItemFrame;
        WriteU32LE(item + 1, frame);
        WriteAll(item, sizeof item);
    }

    void Receive(AdhocSession* session, int waitMs) override {
        if (fd_ < 0) return;
        Flush();
        // The stream has ended: what is left of it is taken in frame by frame.
        if (ended_) {
            if (!Parse(session)) EndOfStream(endError_);
            return;
        }
        // Items held back by the step may be this frame's now.
        if (!buffer_.empty()) Parse(session);
        if (fd_ < 0) return;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0) return;
        Drain();
        if (fd_ < 0) return;
        // What came before the peer left still counts: it is taken in
        // first, on a stepped link in the frames it belongs to.
        const bool heldBack = Parse(session);
        if (ended_ && !heldBack) EndOfStream(endError_);
    }

    // Once a frame, whatever the scene: what waits goes out and what came is
    // read off the socket (taken in later, where the scene asks for it), so
    // neither side's socket fills while the other's scene does not exchange.
    void Step() {
        if (fd_ < 0) return;
        Flush();
        if (fd_ >= 0 && !ended_) Drain();
    }

    // Whether among the items of the peer's frames before this one, taken in
    // or not, is a lobby message `is` holds for; on a stepped link once the
    // peer has run those frames, waited for as CatchUp waits. Nothing is
    // taken in: the scenes take the items in their own frames.
    bool Sent(bool (*is)(const uint8_t*, int));

    // The battle's exchange waited its time-out: a peer still connected
    // but silent (stopped, hung) is lost all the same.
    void TimedOut() override {
        if (!Gone()) GiveUp("the peer sent no frame within the exchange's time-out");
    }

    // Leaving on purpose tells the peer so, which then goes on without us.
    void Close() override {
        if (fd_ < 0) return;
        if (!gone_ && !failed_) {
            // The items still queued belong before the leave, and a peer
            // that reads gets them all; one that does not is not waited for long.
            const uint8_t leave = kItemLeave;
            out_.push_back(leave);
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kFlushAtCloseMs);
            for (;;) {
                Flush();
                if (fd_ < 0 || out_.size() == outAt_ || peerClosed_) break;
                const auto left =
                    std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
                if (left.count() <= 0) break;
                pollfd q{fd_, POLLOUT, 0};
                ::poll(&q, 1, int(left.count()));
            }
            if (fd_ >= 0) ::shutdown(fd_, SHUT_WR);
        }
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    // The stream has ended and all of it was taken in.
    void EndOfStream(int error) {
        if (!gone_ && fd_ >= 0) Lost(error == 0 ? "the connection closed" : std::strerror(error));
        Left();
    }

    // Items are queued and go out as far as the socket takes them now: a
    // frame never waits on a send (the peer may be waiting on us in turn).
    void WriteAll(const uint8_t* p, size_t n) {
        if (fd_ < 0 || peerClosed_ || n == 0) return;
        out_.insert(out_.end(), p, p + n);
        if (out_.size() - outAt_ > kMaxQueued) return GiveUp("the peer takes nothing in");
        Flush();
    }

    void Flush() {
        while (fd_ >= 0 && !peerClosed_ && outAt_ < out_.size()) {
            const ssize_t w = ::send(fd_, out_.data() + outAt_, out_.size() - outAt_, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (w > 0) {
                outAt_ += size_t(w);
            } else if (w < 0 && errno == EINTR) {
                continue;
            } else if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                break;
            } else if (w < 0 && (errno == EPIPE || errno == ECONNRESET)) {
                // The peer's end is closed: whether it left on purpose is
                // for its stream to tell, which may still hold frames of it.
                peerClosed_ = true;
            } else {
                const int error = errno;
                if (!gone_) Lost(std::strerror(error));
                return Left();
            }
        }
        if (peerClosed_ || outAt_ == out_.size()) {
            out_.clear();
            outAt_ = 0;
        } else if (outAt_ > 64 * 1024) {
            out_.erase(out_.begin(), out_.begin() + long(outAt_));
            outAt_ = 0;
        }
    }

    // Reads what the socket holds into the buffer without taking it in;
    // the stream's end is noted for Receive to handle in its frame.
    void Drain() {
        uint8_t chunk[4096];
        while (fd_ >= 0 && !ended_) {
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, MSG_DONTWAIT);
            if (n > 0) {
                buffer_.insert(buffer_.end(), chunk, chunk + n);
                if (buffer_.size() > kMaxBuffered) return Fail("the peer sent more than a session holds");
                continue;
            }
            const int error = n < 0 ? errno : 0;
            if (error == EINTR) continue;
            if (n == 0 || (error != EAGAIN && error != EWOULDBLOCK)) {
                ended_ = true;
                endError_ = n == 0 ? 0 : error;
            }
            return;
        }
    }

    // Items are taken whole; a record that names another peer or has its
    // last two bytes set is dropped with a message; an unknown item means
    // the stream cannot be read on: the link fails. True when a stepped link
    // holds what follows (the rest, or the stream's end) for a later frame.
    bool Parse(AdhocSession* session) {
        size_t at = 0;
        while (at < buffer_.size()) {
            // Whatever follows the peer's mark of this runner's frame
            // belongs to a frame it has not reached: it waits.
            if (HoldsBack()) break;
            const uint8_t type = buffer_[at];
            if (type == kItemLeave) {
                // Said whether or not the run is verbose: the scenes go on
                // without the peer, and the user must know why.
                if (!gone_) std::fprintf(stderr, "AdhocSocket: peer %d left the link\n", peerId_);
                // A mahjong guest's group is its host's: the host's leaving
                // ends it as its loss does (a fight's guest plays on alone).
                if (!gone_ && EndsTheLink() && hostLeaveEndsLink) AdhocLobbyControl::SetLinkError(true);
                buffer_.clear();
                Left();
                return false;
            }
            if (type == kItemLeftExchange) {
                AdhocControl::PeerLeftExchange(session, peerId_);
                ++at;
                continue;
            }
            if (type == kItemFrame) {
                if (buffer_.size() - at < kFrameSize) break;
                peerFrame_ = ReadU32LE(buffer_.data() + at + 1);
                at += kFrameSize;
                continue;
            }
            size_t need = type == kItemMessage                            ? kMessageSize
                          : type == kItemInput || type == kItemRelayed ? kInputSize
                                                                       : 0;
            if (type == kItemExchange || type == kItemSelection || type == kItemLobby || type == kItemTownStatus) {
                if (buffer_.size() - at < kExchangeHeader) break;
                const size_t size = size_t(buffer_[at + 2]) | size_t(buffer_[at + 3]) << 8;
                const size_t most = size_t(type == kItemExchange     ? NetExchange::kMaxRecordSize
                                           : type == kItemSelection  ? NetSelectionControl::kMaxRecordSize
                                           : type == kItemTownStatus ? AdhocControl::kTownStatusSize
                                                                     : AdhocLobbyControl::kMaxMessageSize);
                // No exchange record is larger: the stream is no peer's of ours.
                if (size > most) {
                    buffer_.clear();
                    Fail("an exchange record larger than any session's");
                    return false;
                }
                need = kExchangeHeader + size;
            }
            if (need == 0) {
                buffer_.clear();
                Fail("an unknown item in the peer's stream");
                return false;
            }
            if (buffer_.size() - at < need) break;
            const uint8_t* item = buffer_.data() + at;
            if (type == kItemTownStatus) {
                if (item[1] != peerId_ ||
                    !AdhocControl::TownStatusArrived(item[1], item + kExchangeHeader, int(need - kExchangeHeader)))
                    HostPrintf("AdhocSocket: a town status from peer %d is dropped\n", peerId_);
            } else if (type == kItemLobby) {
                if (item[1] != peerId_ || !AdhocLobbyControl::Arrive(item + kExchangeHeader, int(need - kExchangeHeader)))
                    HostPrintf("AdhocSocket: a lobby message from peer %d is dropped\n", peerId_);
            } else if (type == kItemSelection) {
                // The menus read the record's own fields with their checks;
                // here only the sender and the length must agree.
                const int size = int(need - kExchangeHeader);
                if (item[1] != peerId_ || size < 12 || ReadU16LE(item + kExchangeHeader + 4) != size ||
                    !NetSelectionControl::Arrive(item + kExchangeHeader, size))
                    HostPrintf("AdhocSocket: a selection record from peer %d is dropped\n", peerId_);
            } else if (type == kItemExchange) {
                const int member = item[1];
                const int size = int(need - kExchangeHeader);
                if (member != peerId_ || !NetExchangeControl::Arrive(member, item + kExchangeHeader, size))
                    HostPrintf("AdhocSocket: a malformed exchange record from peer %d is dropped\n", peerId_);
            } else if (type == kItemRelayed) {
                AdhocInput in;
                in.frame = ReadU32LE(item + 1);
                in.peer = item[5];
                in.relayed = 1;
                std::memcpy(in.record, item + 6, AdhocInput::kRecordSize);
                // Neither machine of the link may be spoken for.
                if (in.peer == peerId_ || in.peer == session->PeerId() || in.peer > 3 || in.record[10] != 0 ||
                    in.record[11] != 0) {
                    HostPrintf("AdhocSocket: a malformed relayed record from peer %d is dropped\n", peerId_);
                } else {
                    AdhocControl::DeliverInput(session, in, {});
                }
            } else if (type == kItemMessage) {
                carried_.push_back(AdhocMessage{int32_t(ReadU32LE(item + 1)), int32_t(ReadU32LE(item + 5)),
                                                int32_t(ReadU32LE(item + 9))});
            } else {
                AdhocInput in;
                in.frame = ReadU32LE(item + 1);
                in.peer = item[5];
                std::memcpy(in.record, item + 6, AdhocInput::kRecordSize);
                if (in.peer != peerId_ || in.record[10] != 0 || in.record[11] != 0) {
                    HostPrintf("AdhocSocket: a malformed record from peer %d is dropped\n", peerId_);
                } else {
                    AdhocControl::DeliverInput(session, in, carried_);
                }
                carried_.clear();
            }
            at += need;
        }
        buffer_.erase(buffer_.begin(), buffer_.begin() + long(at));
        return HoldsBack();
    }

    bool HoldsBack() const { return SteppedNow() && ownFrame >= 0 && peerFrame_ >= ownFrame; }

    // Sent's look at the buffer: the peer's last mark before what is held back.
    bool Holds(bool (*is)(const uint8_t*, int), int64_t* mark) const {
        *mark = peerFrame_;
        size_t at = 0;
        while (at < buffer_.size()) {
            if (SteppedNow() && ownFrame >= 0 && *mark >= ownFrame) return false;
            const uint8_t type = buffer_[at];
            const size_t left = buffer_.size() - at;
            if (type == kItemLeave) return false;
            if (type == kItemLeftExchange) {
                ++at;
                continue;
            }
            if (type == kItemFrame) {
                if (left < kFrameSize) return false;
                *mark = ReadU32LE(buffer_.data() + at + 1);
                at += kFrameSize;
                continue;
            }
            size_t need = type == kItemMessage                            ? kMessageSize
                          : type == kItemInput || type == kItemRelayed ? kInputSize
                                                                       : 0;
            if (type == kItemExchange || type == kItemSelection || type == kItemLobby || type == kItemTownStatus) {
                if (left < kExchangeHeader) return false;
                need = kExchangeHeader + (size_t(buffer_[at + 2]) | size_t(buffer_[at + 3]) << 8);
            }
            // What Parse refuses ends the look: Parse fails the link there.
            if (need == 0 || left < need) return false;
            if (type == kItemLobby && buffer_[at + 1] == peerId_ &&
                is(buffer_.data() + at + kExchangeHeader, int(need - kExchangeHeader)))
                return true;
            at += need;
        }
        return false;
    }

    void Left() {
        const bool first = !gone_;
        gone_ = true;
        Close();
        if (first) {
            AdhocControl::PeerLeft(peerId_);
            NetExchangeControl::Leave(peerId_);
        }
    }

    // The peer's stream cannot be read on: said whether or not the run is
    // verbose, and the run ends with a failure as for a lost link.
    void Fail(const char* why) {
        HostError("AdhocSocket: the link to peer %d failed (%s)", peerId_, why);
        AdhocLobbyControl::SetLinkError(true);
        failed_ = true;  // no leave item on a stream given up
        Close();
    }

    // The peer went without leaving (killed, hung, its machine gone): to
    // the game that is the peer's going as a leave is, and the run goes on
    // so that the scenes keep what was decided before it. Said whether or
    // not the run is verbose.
    void Lost(const char* why) {
        failed_ = true;
        if (EndsTheLink()) AdhocLobbyControl::SetLinkError(true);
        Console::Notice("AdhocSocket: the link to peer " + std::to_string(peerId_) + " was lost (" + why +
                        (EndsTheLink() ? "): the link error ends the network play" : "): its seat drops out"));
    }

    // The group is the host's (peer 0): a guest whose host went has no
    // link left (the link error its scenes handle), while a host whose guest
    // went keeps its group and sees that member drop out (NetExchange's left
    // members, the network state's gone word), however either went.
    bool EndsTheLink() const { return ownId_ != 0; }

    int fd_;
    int ownId_;
    int peerId_;
    bool gone_ = false;
    bool failed_ = false;
    bool ended_ = false;       // the peer's end closed, items of later frames still held back
    bool peerClosed_ = false;  // nothing more can be sent
    int endError_ = 0;         // why the stream ended (0: the peer closed it)
    int64_t peerFrame_ = -1;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> out_;  // queued items, sent from outAt_ on
    size_t outAt_ = 0;
    std::vector<AdhocMessage> carried_;
    std::vector<AdhocMessage> outgoing_;
};

int64_t SocketTransport::ownFrame = -1;
bool SocketTransport::stepped = false;
bool SocketTransport::hostLeaveEndsLink = false;

SocketTransport* g_transport = nullptr;
int g_ownId = 0;

// Where the listener waits: its socket address and how messages name it.
struct Address {
    sockaddr_storage at;
    socklen_t size;
    std::string text;
};

Address Loopback(int port) {
    Address a{};
    auto* in = reinterpret_cast<sockaddr_in*>(&a.at);
    in->sin_family = AF_INET;
    in->sin_port = htons(uint16_t(port));
    in->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.size = sizeof(sockaddr_in);
    a.text = "127.0.0.1:" + std::to_string(port);
    return a;
}

// The abstract socket of a link name: a hash of the name, so a name of any
// length fits.
Address Named(const std::string& name) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : name) h = (h ^ c) * 0x100000001b3ull;
    char id[32];
    std::snprintf(id, sizeof id, "hs-adhoc-%016llx", static_cast<unsigned long long>(h));
    Address a{};
    auto* un = reinterpret_cast<sockaddr_un*>(&a.at);
    un->sun_family = AF_UNIX;
    const size_t n = std::strlen(id);
    std::memcpy(un->sun_path + 1, id, n);  // sun_path[0] == 0: abstract
    a.size = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + n);
    a.text = "the link '" + name + "'";
    return a;
}

std::chrono::steady_clock::time_point Deadline(double seconds) {
    return std::chrono::steady_clock::now() +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

double SecondsLeft(std::chrono::steady_clock::time_point until) {
    return std::chrono::duration<double>(until - std::chrono::steady_clock::now()).count();
}

bool SocketTransport::Sent(bool (*is)(const uint8_t*, int)) {
    const auto until = Deadline(AdhocControl::Timeout());
    for (;;) {
        Step();
        int64_t mark = -1;
        if (fd_ < 0) return false;
        if (Holds(is, &mark)) return true;
        if (ended_ || !SteppedNow() || ownFrame < 0 || mark >= ownFrame) return false;
        // A peer that runs no frame is lost here as CatchUp loses it: a page
        // that reads nothing else must not wait its time-out every frame.
        if (SecondsLeft(until) <= 0) {
            GiveUp("the peer ran no frame within the exchange's time-out");
            return false;
        }
        pollfd p{fd_, POLLIN, 0};
        ::poll(&p, 1, 50);
    }
}

// One side's greeting on one connection, fed what arrives: `out` holds what
// is to be sent next, `Want` how many bytes it waits for.
class LinkGreeting {
public:
    enum Result { kMore, kMet, kRefused, kOtherToken };

    LinkGreeting(int ownId, int peerId, const std::string& link, const std::string& token, bool listener)
        : own_(ownId), peer_(peerId), link_(link), token_(token), listener_(listener) {
        hello_ = {'A', 'D', 'H', '3', char(uint8_t(ownId)), char(uint8_t(peerId)), 0, 0};
        uint8_t challenge[kChallengeSize];
        // Without randomness no challenge is fresh: the greeting cannot be made.
        ready_ = FillRandom(challenge, sizeof challenge);
        hello_.append(reinterpret_cast<const char*>(challenge), sizeof challenge);
        if (!listener_) out = hello_;
    }
    bool Ready() const { return ready_; }
    size_t Want() const { return need_ - got_.size(); }

    // Takes `n` (at most Want()) bytes; `why` says what a refusal saw.
    Result Take(const uint8_t* bytes, size_t n, std::string* why) {
        const size_t at = got_.size();
        got_.append(reinterpret_cast<const char*>(bytes), n);
        if (step_ == kHello) {
            // Refused on the first wrong byte: a trickle of noise is not waited out.
            const char want[kHelloHeader] = {'A', 'D', 'H', '3', char(uint8_t(peer_)), char(uint8_t(own_)), 0, 0};
            for (size_t i = at; i < got_.size() && i < kHelloHeader; ++i)
                if (got_[i] != want[i]) return *why = "its bytes are not the peer's greeting", kRefused;
            if (Want() > 0) return kMore;
            peerHello_ = got_;
            if (listener_) {
                out = hello_;
                return Next(kProof, kProofSize), kMore;
            }
            out = Proof(own_, peer_, hello_, peerHello_);
            return Next(kVerdict, 1), kMore;
        }
        if (Want() > 0) return kMore;
        if (step_ == kVerdict) {
            if (got_[0] != 1) return *why = "it was given another link token", kOtherToken;
            return Next(kProof, kProofSize), kMore;
        }
        const std::string want = Proof(peer_, own_, peerHello_, hello_);
        const bool proven = SameDigest(reinterpret_cast<const uint8_t*>(got_.data()),
                                       reinterpret_cast<const uint8_t*>(want.data()), kProofSize);
        if (!listener_) return proven ? kMet : (*why = "its proof is not of the link's token", kRefused);
        if (!proven) {
            out = std::string(1, '\0');
            return *why = "it was given another link token", kOtherToken;
        }
        out = '\1' + Proof(own_, peer_, hello_, peerHello_);
        return kMet;
    }

    std::string out;

private:
    enum Step { kHello, kVerdict, kProof };
    void Next(Step step, size_t need) {
        step_ = step;
        need_ = need;
        got_.clear();
    }
    // The proof of peer `from` to peer `to`, whose greetings (with their challenges) are given.
    std::string Proof(int from, int to, const std::string& fromHello, const std::string& toHello) const {
        std::string message = {'A', 'D', 'H', '3', char(uint8_t(from)), char(uint8_t(to))};
        message += fromHello.substr(kHelloHeader) + toHello.substr(kHelloHeader) + link_;
        const LinkDigest d = HmacSha256(token_, reinterpret_cast<const uint8_t*>(message.data()), message.size());
        return std::string(reinterpret_cast<const char*>(d.data()), d.size());
    }

    int own_, peer_;
    std::string link_, token_;
    bool listener_;
    bool ready_ = false;
    std::string hello_, peerHello_, got_;
    Step step_ = kHello;
    size_t need_ = kHelloSize;
};

// Runs `g` over the blocking stream `fd` within `waitSeconds`.
LinkGreeting::Result DriveGreeting(int fd, LinkGreeting& g, double waitSeconds, std::string* why) {
    const auto until = Deadline(waitSeconds);
    LinkGreeting::Result r = LinkGreeting::kMore;
    while (r == LinkGreeting::kMore) {
        if (!g.out.empty()) {
            if (::send(fd, g.out.data(), g.out.size(), MSG_NOSIGNAL) != ssize_t(g.out.size()))
                return *why = "it cannot be written to", LinkGreeting::kRefused;
            g.out.clear();
        }
        const double left = SecondsLeft(until);
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left * 1000) + 1) <= 0)
            return *why = "no greeting in time", LinkGreeting::kRefused;
        uint8_t got[kHelloSize];
        const ssize_t n = ::recv(fd, got, std::min(g.Want(), sizeof got), MSG_DONTWAIT);
        if (n == 0) return *why = "it closed", LinkGreeting::kRefused;
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            return *why = std::strerror(errno), LinkGreeting::kRefused;
        }
        r = g.Take(got, size_t(n), why);
    }
    // The listener's last word (its proof, or its refusal) still goes out.
    if (!g.out.empty()) (void)::send(fd, g.out.data(), g.out.size(), MSG_NOSIGNAL);
    return r;
}

void Refused(const std::string& who, int peerId, const std::string& why) {
    HostPrintf("AdhocSocket: %s is not peer %d (%s): refused\n", who.c_str(), peerId, why.c_str());
}

// Connections greeting at once; more are refused on arrival, so a few idle
// clients cannot hold the listener while the peer queues behind them.
constexpr size_t kMaxPending = 4;
// A dialler greets as it connects: a connection that has sent nothing for
// this long gives its place up to a newcomer when every place is taken.
constexpr double kIdleSeconds = 0.2;

// What a wait for the peer saw: a connection that greeted as the peer but
// with another token says the two runners were given different tokens; the
// other refusals, counted by their reason, say why no peer was met.
struct Seen {
    bool otherToken = false;
    std::vector<std::pair<std::string, int>> refusals;
    void Refusal(const std::string& why) {
        for (auto& r : refusals)
            if (r.first == why) return (void)++r.second;
        refusals.emplace_back(why, 1);
    }
};
std::string NoPeer(const std::string& what, const Address& address, int peerId, const Seen& seen) {
    std::string error = what + address.text;
    if (seen.otherToken)
        return error + " (peer " + std::to_string(peerId) + " holds another link token: " +
               AdhocSocketControl::kTokenVariable + " differs between the two runners)";
    std::string said;
    for (const auto& r : seen.refusals)
        said += (said.empty() ? "" : "; ") + r.first + (r.second > 1 ? " (" + std::to_string(r.second) + " times)" : "");
    return said.empty() ? error : error + " (refused: " + said + ")";
}

// A link of a name without a token proves nothing in its greeting: only a
// process of this runner's own user may be at its other end (the kernel
// says whose a local socket's peer is).
bool OwnersOnly(const Address& address, const std::string& token) {
    return token.empty() && address.at.ss_family == AF_UNIX;
}
bool SameUser(int fd, std::string* why) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return *why = "its user cannot be known", false;
    if (peer.uid == ::geteuid()) return true;
    *why = "it belongs to another user (uid " + std::to_string(peer.uid) + ") and the link has no token (" +
           AdhocSocketControl::kTokenVariable + ")";
    return false;
}

// Waits up to `waitSeconds` for peer `peerId`. Pending connections greet side
// by side, each within its own moment; those that do not greet as that peer
// are refused.
int Listen(int ownId, int peerId, const Address& address, const std::string& token, double waitSeconds,
           std::string* error) {
    const int s = ::socket(address.at.ss_family, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (s < 0) return *error = "no socket", -1;
    const int on = 1;
    if (address.at.ss_family == AF_INET) ::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(s, reinterpret_cast<const sockaddr*>(&address.at), address.size) != 0 || ::listen(s, 16) != 0) {
        ::close(s);
        return *error = "cannot listen on " + address.text, -1;
    }
    struct Pending {
        int fd;
        std::chrono::steady_clock::time_point since, until;
        std::unique_ptr<LinkGreeting> greeting;
        bool spoke;  // it has sent something
    };
    std::vector<Pending> pending;
    Seen seen;
    const auto until = Deadline(waitSeconds);
    int fd = -1;
    while (fd < 0 && SecondsLeft(until) > 0) {
        std::vector<pollfd> polls{{s, POLLIN, 0}};
        for (const Pending& c : pending) polls.push_back({c.fd, POLLIN, 0});
        double wait = SecondsLeft(until);
        for (const Pending& c : pending) wait = std::min(wait, SecondsLeft(c.until));
        ::poll(polls.data(), polls.size(), int(std::max(wait, 0.0) * 1000) + 1);
        // Greetings first: the peer among the pending ones is met before new arrivals are looked at.
        for (size_t i = 0; i < pending.size() && fd < 0;) {
            Pending& c = pending[i];
            std::string why;
            LinkGreeting::Result r = LinkGreeting::kMore;
            uint8_t got[kHelloSize];
            const ssize_t n = ::recv(c.fd, got, std::min(c.greeting->Want(), sizeof got), MSG_DONTWAIT);
            if (n == 0) {
                why = "it closed";
            } else if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
                why = std::strerror(errno);
            } else if (n > 0) {
                c.spoke = true;
                r = c.greeting->Take(got, size_t(n), &why);
                // Answers are a few dozen bytes: a fresh socket takes them whole.
                std::string& out = c.greeting->out;
                if (!out.empty() &&
                    ::send(c.fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT) != ssize_t(out.size()) &&
                    r != LinkGreeting::kOtherToken)
                    why = "it cannot be written to", r = LinkGreeting::kRefused;
                out.clear();
            }
            if (r == LinkGreeting::kMore && why.empty() && SecondsLeft(c.until) <= 0) why = "no greeting in time";
            if (r == LinkGreeting::kOtherToken) seen.otherToken = true;
            if (r == LinkGreeting::kMet) {
                fd = c.fd;
                pending.erase(pending.begin() + long(i));
            } else if (!why.empty()) {
                Refused("a connection", peerId, why);
                if (r != LinkGreeting::kOtherToken) seen.Refusal(why);
                ::close(c.fd);
                pending.erase(pending.begin() + long(i));
            } else {
                ++i;
            }
        }
        if (fd >= 0) break;
        for (;;) {
            const int c = ::accept4(s, nullptr, nullptr, SOCK_NONBLOCK);
            if (c < 0) break;
            std::string why;
            if (OwnersOnly(address, token) && !SameUser(c, &why)) {
                Refused("a connection", peerId, why);
                seen.Refusal(why);
                ::close(c);
                continue;
            }
            if (pending.size() >= kMaxPending) {
                // The oldest that has said nothing for a moment makes room:
                // idle clients, each opened again as it is dropped, cannot
                // keep the peer out.
                auto idle = pending.end();
                for (auto p = pending.begin(); p != pending.end(); ++p)
                    if (!p->spoke && -SecondsLeft(p->since) >= kIdleSeconds && (idle == pending.end() || p->since < idle->since))
                        idle = p;
                if (idle == pending.end()) {
                    Refused("a connection", peerId, "too many connections are greeting");
                    seen.Refusal("too many connections were greeting at once");
                    ::close(c);
                    continue;
                }
                Refused("a connection", peerId, "it sent nothing while another waited");
                seen.Refusal("connections that sent nothing");
                ::close(idle->fd);
                pending.erase(idle);
            }
            std::unique_ptr<LinkGreeting> greeting(new LinkGreeting(ownId, peerId, address.text, token, true));
            if (!greeting->Ready()) {
                Refused("a connection", peerId, "no random bytes for its challenge");
                ::close(c);
                continue;
            }
            pending.push_back({c, std::chrono::steady_clock::now(),
                               Deadline(std::min(kHelloSeconds, std::max(SecondsLeft(until), 0.0))),
                               std::move(greeting), false});
        }
    }
    for (const Pending& c : pending) ::close(c.fd);
    ::close(s);
    if (fd < 0) {
        *error = NoPeer("no peer connected to ", address, peerId, seen);
        return -1;
    }
    // The link's own socket blocks until Attach makes it non-blocking, as a dialled one does.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) & ~O_NONBLOCK);
    return fd;
}

int Dial(int ownId, int peerId, const Address& address, const std::string& token, double waitSeconds,
         std::string* error) {
    const auto until = Deadline(waitSeconds);
    Seen seen;
    while (SecondsLeft(until) > 0) {
        const int s = ::socket(address.at.ss_family, SOCK_STREAM, 0);
        if (s < 0) break;
        if (::connect(s, reinterpret_cast<const sockaddr*>(&address.at), address.size) == 0) {
            // The listener may be busy refusing a stray: the greeting is waited for as long as we wait.
            std::string why;
            LinkGreeting greeting(ownId, peerId, address.text, token, false);
            const LinkGreeting::Result r =
                OwnersOnly(address, token) && !SameUser(s, &why) ? LinkGreeting::kRefused
                : greeting.Ready() ? DriveGreeting(s, greeting, SecondsLeft(until), &why)
                                   : (why = "no random bytes for a challenge", LinkGreeting::kRefused);
            if (r == LinkGreeting::kMet) return s;
            ::close(s);
            // The peer said our token is not its own: dialling again cannot change that.
            if (r == LinkGreeting::kOtherToken) {
                seen.otherToken = true;
                *error = NoPeer("cannot greet ", address, peerId, seen);
                return -1;
            }
            Refused(address.text, peerId, why);
            seen.Refusal(why);
        } else {
            const int failed = errno;
            ::close(s);
            // Said once at the end: nothing listens there yet is the usual wait.
            if (failed != ECONNREFUSED && failed != ENOENT) seen.Refusal(std::strerror(failed));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    *error = NoPeer("cannot connect to ", address, peerId, seen);
    if (seen.refusals.empty()) *error += " (nothing listened there)";
    return -1;
}

void Reset() {
    AdhocSocketControl::Disconnect();
    SocketTransport::ownFrame = -1;
    SocketTransport::stepped = false;
    SocketTransport::hostLeaveEndsLink = false;
}
StandIn::Module g_adhocSocketModule("AdhocSocket", &Reset, nullptr, nullptr);

bool ConnectAt(int ownId, int peerId, const Address& address, const std::string& token, double waitSeconds,
               std::string* error) {
    const int fd = ownId < peerId ? Listen(ownId, peerId, address, token, waitSeconds, error)
                                  : Dial(ownId, peerId, address, token, waitSeconds, error);
    if (fd < 0) return false;
    AdhocSocketControl::Attach(fd, ownId, peerId);
    return true;
}
// Why `token` cannot serve ("" when it can): a short one is guessed, and a
// long one is no one's.
std::string TokenProblem(const std::string& token) {
    if (token.size() < AdhocSocketControl::kMinTokenSize)
        return std::string(AdhocSocketControl::kTokenVariable) + " is shorter than " +
               std::to_string(AdhocSocketControl::kMinTokenSize) + " characters";
    if (token.size() > AdhocSocketControl::kMaxTokenSize)
        return std::string(AdhocSocketControl::kTokenVariable) + " is longer than " +
               std::to_string(AdhocSocketControl::kMaxTokenSize) + " characters";
    return std::string();
}

bool ValidIds(int ownId, int peerId) {
    return ownId >= 0 && ownId <= 1 && peerId >= 0 && peerId <= 1 && ownId != peerId;
}
}  // namespace

namespace AdhocSocketControl {
GreetResult Greet(int fd, int ownId, int peerId, int port, const std::string& token, double waitSeconds,
                  std::string* why) {
    LinkGreeting greeting(ownId, peerId, Loopback(port).text, token, ownId < peerId);
    if (!greeting.Ready()) return *why = "no random bytes for a challenge", GreetResult::kStray;
    const LinkGreeting::Result r = DriveGreeting(fd, greeting, waitSeconds, why);
    return r == LinkGreeting::kMet          ? GreetResult::kPeer
           : r == LinkGreeting::kOtherToken ? GreetResult::kOtherToken
                                            : GreetResult::kStray;
}

bool Connect(int ownId, int peerId, int port, const std::string& token, double waitSeconds, std::string* error) {
    Disconnect();
    if (!ValidIds(ownId, peerId) || port <= 0 || port > 65535) {
        *error = "a duel takes peer ids 0 and 1 and a port 1..65535";
        return false;
    }
    // Any local process can find a port: only the token tells the peer.
    if (token.empty()) {
        *error = std::string("a port link needs a link token: set ") + kTokenVariable +
                 " to the same secret in both runners' environment";
        return false;
    }
    if (!(*error = TokenProblem(token)).empty()) return false;
    return ConnectAt(ownId, peerId, Loopback(port), token, waitSeconds, error);
}

bool ConnectNamed(int ownId, int peerId, const std::string& name, const std::string& token, double waitSeconds,
                  std::string* error) {
    Disconnect();
    if (!ValidIds(ownId, peerId) || name.empty()) {
        *error = "a duel takes peer ids 0 and 1 and a link name";
        return false;
    }
    if (!token.empty() && !(*error = TokenProblem(token)).empty()) return false;
    return ConnectAt(ownId, peerId, Named(name), token, waitSeconds, error);
}

void Attach(int fd, int ownId, int peerId) {
    Disconnect();
    // A run that ends normally leaves on purpose, so its peer does not take
    // the closed stream for a lost link.
    static const bool leavesAtExit = std::atexit([] {
        if (g_transport) g_transport->Close();
    }) == 0;
    (void)leavesAtExit;
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    g_transport = new SocketTransport(fd, ownId, peerId);

    AdhocSession* session = GetAdhocSession();
    AdhocControl::JoinExchange(session, ownId);
    AdhocControl::SetTransport(session, g_transport);
    AdhocControl::SetConnection(session, true);
    AdhocControl::SetActive(true);
    NetStatePtr->SetU32(NetState::kModeWord, 0x100);
    NetStatePtr->SetS32(NetState::kOwnPlayerWord, ownId);
    for (int p = 0; p < 4; ++p) {
        NetStatePtr->SetS32(NetState::PlayerEntry(p) + NetState::kEntrySlot, p < 2 ? p : -1);
        // The slots no runner plays are peers of their own: the host (peer
        // 0) relays their computer fighters' input to every machine.
        NetStatePtr->SetS32(NetState::kPeerTable + 4 * size_t(p), p);
    }
    GetNetGameState()->SetU8(NetGameState::kCpuRelayByte, ownId == 0 ? 1 : 0);
    GetNetGameState()->SetU8(NetGameState::kNetworkModeByte, 1);
    GetNetGameState()->SetS32(NetGameState::kPeerCountWord, 2);
    GetNetGameState()->SetS32(NetGameState::kOwnPlayerWord, ownId);
    g_ownId = ownId;
}

bool IsConnected() { return g_transport != nullptr; }

bool SendExchangeRecord(int member, const uint8_t* record, int size) {
    if (!g_transport || g_transport->Gone() || !record || size < 0 || size > NetExchange::kMaxRecordSize) return false;
    g_transport->SendExchange(member, record, size);
    return true;
}

bool SendSelectionRecord(const uint8_t* record, int size) {
    if (!g_transport || g_transport->Gone() || !record || size < 0 || size > NetSelectionControl::kMaxRecordSize)
        return false;
    g_transport->SendExchange(g_ownId, record, size, kItemSelection);
    return true;
}

bool SendLobbyMessage(const uint8_t* message, int size) {
    if (!g_transport || g_transport->Gone() || !message || size < 0 || size > AdhocLobbyControl::kMaxMessageSize)
        return false;
    g_transport->SendExchange(g_ownId, message, size, kItemLobby);
    return true;
}

bool SendTownStatus(const uint8_t* status, int size) {
    if (!g_transport || g_transport->Gone() || !status || size != AdhocControl::kTownStatusSize) return false;
    g_transport->SendExchange(g_ownId, status, size, kItemTownStatus);
    return true;
}

int OwnId() { return g_transport ? g_ownId : 0; }

void ReceiveExchange(int waitMs) {
    if (g_transport && !g_transport->Gone()) g_transport->Receive(GetAdhocSession(), waitMs);
}

bool PeerGone() { return !g_transport || g_transport->Gone(); }

bool PeerSent(bool (*is)(const uint8_t* message, int size)) {
    return g_transport && !g_transport->Gone() && is && g_transport->Sent(is);
}

void BeginFrame() {
    ++SocketTransport::ownFrame;
    if (g_transport && !g_transport->Gone()) {
        g_transport->SendFrameMark(uint32_t(SocketTransport::ownFrame));
        g_transport->Step();
    }
}

void SetStepped(bool stepped) { SocketTransport::stepped = stepped; }
void SetHostLeaveEndsLink(bool ends) { SocketTransport::hostLeaveEndsLink = ends; }
bool Stepped() { return g_transport && SocketTransport::SteppedNow(); }

void CatchUp() {
    if (!g_transport || g_transport->Gone()) return;
    AdhocSession* session = GetAdhocSession();
    g_transport->Receive(session, 0);
    if (!SocketTransport::SteppedNow()) return;
    // A peer that runs no frame (hung, stopped) is waited for as long as the
    // fight's exchange waits for a record, on the same clock.
    const auto until = Deadline(AdhocControl::Timeout());
    while (!g_transport->Gone() && g_transport->PeerFrame() < SocketTransport::ownFrame) {
        if (SecondsLeft(until) <= 0) {
            g_transport->GiveUp("the peer ran no frame within the exchange's time-out");
            return;
        }
        g_transport->Receive(session, 50);
    }
}


void Disconnect() {
    if (!g_transport) return;
    AdhocControl::SetTransport(GetAdhocSession(), nullptr);
    delete g_transport;
    g_transport = nullptr;
}
}  // namespace AdhocSocketControl
