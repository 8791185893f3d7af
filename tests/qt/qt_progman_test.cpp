// The Program Manager conversation on Qt's event loop: executes and
// acknowledgements travel as posted events, and the client's wait pumps.
#include <gtest/gtest.h>

#include <QTimer>
#include <string>
#include <vector>

#include "installer/progman_client.h"
#include "platform/dde/dde_server.h"
#include "platform/dialogs/no_dialog_host.h"
#include "platform/headless/dialogs/headless_message_box.h"
#include "platform/headless/dos/memory_dos_environment.h"
#include "platform/headless/window/headless_full_screen_window.h"
#include "platform/headless/window/headless_screen.h"
#include "platform/qt/window/qt_message_pump.h"
#include "platform/qt/window/qt_message_queue.h"

namespace {

class Record : public DdeExecuteHandler {
  public:
    bool Execute(std::string_view text) override {
        // Copied into a string, since the view need not stay valid after the call.
        Texts.emplace_back(text);
        return true;
    }
    std::vector<std::string> Texts;
};

TEST(QtProgmanTest, ACommandGoesOutAndItsAcknowledgementComesBackThroughTheEventLoop) {
    NoDialogHost dialogs;
    HeadlessMessageBox boxes;
    HeadlessScreen screen;
    QtMessagePump pump;
    MemoryDosEnvironment dos;
    ScriptContext context;
    InstallerServices services{dialogs, boxes, screen, pump, dos, context};
    HeadlessFullScreenWindow main;
    QtMessageQueue mainQueue;

    DdeExchange dde;
    Record record;
    QtMessageQueue serverQueue;
    DdeServer server(dde, serverQueue, record, "PROGMAN", "PROGMAN", "Program Manager");
    // The server works only from messages that its queue delivers, so nothing is executed until
    // the event loop runs.
    serverQueue.SetHandler(&server);
    QtMessageQueue clientQueue;
    ProgmanClient client(services, main, mainQueue, dde, clientQueue);
    clientQueue.SetHandler(&client);
    // A wait that never ends would hang the suite: give up after 10 s.
    QTimer guard;
    guard.setSingleShot(true);
    // Quitting makes the pump report false, which ends the loop below; QuitRequested then tells
    // this apart from a normal finish.
    QObject::connect(&guard, &QTimer::timeout, [&] { pump.PostQuitMessage(1); });
    guard.start(10000);

    client.SetupWindow();
    ASSERT_TRUE(client.Connected());
    client.ExecuteCommand("CreateGroup", "Tools");
    // 1 means that a command still waits for its acknowledgement; it is back to 0 once the last
    // answer is in.
    EXPECT_EQ(client.AckState(), 1);
    EXPECT_TRUE(record.Texts.empty());              // posted, not yet handled
    client.ExecuteCommand("ShowGroup", "Tools,1");  // pumps until the first is answered
    // Only the first command has been carried out here: the second was posted after that wait and
    // needs another turn of the loop.
    EXPECT_EQ(record.Texts, std::vector<std::string>{"[CreateGroup(Tools)]"});
    // Pumps until the second command is answered, or until the guard's quit stops it.
    while (client.AckState() == 1 && pump.PumpMessages()) {
    }
    EXPECT_FALSE(pump.QuitRequested());
    EXPECT_EQ(record.Texts,
              (std::vector<std::string>{"[CreateGroup(Tools)]", "[ShowGroup(Tools,1)]"}));
    EXPECT_EQ(client.AckState(), 0);
    // Each command's memory block must have been freed by the end of the exchange.
    EXPECT_EQ(dde.Memory().BlocksAlive(), 0);
    EXPECT_TRUE(boxes.Boxes().empty());
    // The client is declared after its queue and so is destroyed first; the queue must not keep
    // pointing to it.
    clientQueue.SetHandler(nullptr);
}

}  // namespace
