// The test peer by hand: runs the main server and the block-transfer server
// on loopback, answers every request with its name followed by "[ACK]" and
// prints what arrives until standard input closes.
#include "TestBlockServer.h"
#include "TestPeerServer.h"

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TestPeer::TTestPeerServer server;
    TestPeer::TTestBlockServer block;
    server.Script().SetFallback([](const TBTDOC20 &request) {
        return QList<TestPeer::TPeerMessage>{
            TestPeer::MakeAck(request.Name() + QStringLiteral("[ACK]"))};
    });
    if (!server.Start() || !block.Start()) {
        std::fprintf(stderr, "testpeer: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("main server 127.0.0.1:%u, block server 127.0.0.1:%u\n", server.Port(),
                block.Port());
    std::printf("every request is answered with <name>[ACK]; end with Ctrl-D\n");
    std::fflush(stdout);

    std::atomic<bool> done{false};
    std::thread printer([&] {
        int shown = 0;
        while (!done) {
            server.WaitForFrames(shown + 1, std::chrono::milliseconds(200));
            const auto frames = server.Frames();
            for (; shown < frames.size(); ++shown) {
                const auto &f = frames[shown];
                std::printf("#%d kind %u seq %u len %u compressed %u %s\n", f.Connection,
                            f.Header.Kind, f.Header.SeqNo, f.Header.DataLen, f.Header.Compressed,
                            qPrintable(f.Name));
            }
            std::fflush(stdout);
        }
    });
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    done = true;
    printer.join();
    return 0;
}
