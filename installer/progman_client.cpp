/*
 * Holds a DDE conversation with the server that answers to "PROGMAN" and sends it one execute
 * command at a time. SetupWindow has to come first, since Initiate broadcasts only from an
 * existing window. Commands leave through ExecuteCommand; their answers come back through
 * HandleMessage, which changes the state ExecuteCommand waits on. That state, ackState_, is 1 from
 * just before a command is posted until it is answered or no answer can come.
 */
#include "installer/progman_client.h"

#include <cstring>
#include <string>

#include "installer/confirm_cancel.h"
#include "platform/dde/dde_message.h"
#include "platform/dialogs/message_box.h"
#include "platform/text.h"

ProgmanClient::ProgmanClient(InstallerServices& services, FullScreenWindowHost& main,
                             MessagePoster& mainQueue, DdeExchange& dde, MessagePoster& queue)
    : services_(services), main_(main), mainQueue_(mainQueue), dde_(dde), queue_(queue) {}

ProgmanClient::~ProgmanClient() {
    if (window_ != 0) {
        dde_.DestroyWindow(window_);
    }
}

void ProgmanClient::SetupWindow() {
    if (window_ == 0) {
        window_ = dde_.CreateWindow(kTitle, false, *this, queue_);
    }
    // Cleared so that Initiate really broadcasts, even when SetupWindow runs again.
    connected_ = false;
    if (!Initiate()) {
        ReportUnresponsive();
    }
}

bool ProgmanClient::Initiate() {
    if (!connected_ && window_ != 0) {
        GlobalAtoms& atoms = dde_.Atoms();
        const uint16_t application = atoms.Add(kService);
        const uint16_t topic = atoms.Add(kService);
        initiating_ = true;
        // A sent message returns only after the receivers have handled it, so the acknowledgements
        // reach HandleMessage inside this call. While initiating_ is set they count as answers to
        // the broadcast, not to a command.
        dde_.SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, window_, MakeLong(application, topic));
        initiating_ = false;
        atoms.Delete(application);
        atoms.Delete(topic);
    }
    return connected_;
}

void ProgmanClient::HandleMessage(const PostedMessage& message) {
    const WindowHandle from = message.WordParam;
    switch (message.Message) {
        case WM_DDE_ACK:
            if (initiating_) {
                InitiateAnswered(from, message.LongParam);
            } else if (from == serverWindow_ && serverWindow_ != 0) {
                ExecuteAnswered(message.LongParam);
            }
            break;
        case WM_DDE_TERMINATE:
            if (from == serverWindow_) {
                connected_ = false;
                ackState_ = 0;  // no answer comes after the end
            }
            break;
        default:
            break;
    }
}

void ProgmanClient::InitiateAnswered(WindowHandle server, int32_t atoms) {
    GlobalAtoms& table = dde_.Atoms();
    // The acknowledgement carries atoms of its own, which the receiver deletes; Initiate deletes
    // its own pair separately.
    if (const uint16_t application = LowWord(atoms); application != 0) {
        table.Delete(application);
    }
    if (const uint16_t topic = HighWord(atoms); topic != 0) {
        table.Delete(topic);
    }
    if (!connected_) {
        connected_ = true;
        serverWindow_ = server;
    } else if (server != serverWindow_) {
        // A second server answered the same broadcast: end that one.
        dde_.PostMessage(server, WM_DDE_TERMINATE, window_, 0);
    }
}

void ProgmanClient::ExecuteAnswered(int32_t statusAndBlock) {
    if (const uint16_t block = HighWord(statusAndBlock); block != 0) {
        dde_.Memory().Take(block);  // freed here
    }
    if ((LowWord(statusAndBlock) & DDE_FACK) != 0) {
        ackState_ = 0;
        if (services_.Log != nullptr) {
            services_.Log->Record("menu " + lastCommand_.Str());
        }
        return;
    }
    // 2 records the refusal but does not hold up the next command, as WaitForAck waits only on 1.
    ackState_ = 2;
    ++rejections_;
    const std::string text =
        std::string(kRejected) + Bounded(lastCommand_.View(), kShownCommandMax);
    services_.Boxes.Beep(MB_ICONEXCLAMATION);
    services_.Boxes.Show(&main_, text, kCaption, MB_ICONEXCLAMATION);
}

// Pumping lets HandleMessage run and move ackState_ off 1. The partner's window is checked before
// each pump, because a server that vanished sends no WM_DDE_TERMINATE.
bool ProgmanClient::WaitForAck() {
    while (ackState_ == 1) {
        if (!dde_.IsWindow(serverWindow_)) {
            ackState_ = 0;  // the partner went: no answer can come
            break;
        }
        if (!PumpMessages(services_)) {
            return false;
        }
    }
    return true;
}

void ProgmanClient::ExecuteCommand(std::string_view command, std::string_view arguments) {
    if (!WaitForAck()) {
        return;
    }
    std::string text;
    // The 4 covers "[", "(" and ")]": CreateGroup with Tools gives [CreateGroup(Tools)], 11 + 5 +
    // 4 = 20 bytes, and a block of 21 with the final zero.
    text.reserve(command.size() + arguments.size() + 4);
    text.append("[").append(command).append("(").append(arguments).append(")]");
    // Comes after the wait, because the messages pumped there may have ended the conversation.
    if (!Initiate()) {
        ReportUnresponsive();
        return;
    }
    SetLastCommand(text);
    DdeMemory& memory = dde_.Memory();
    DdeBlock block = memory.Alloc(text.size() + 1);
    if (!block.Valid()) {
        return;  // no memory: silently not sent
    }
    std::memcpy(block.Data(), text.data(), text.size());
    block.Data()[text.size()] = '\0';
    // Set before the post, so that the answer finds the command marked as pending.
    ackState_ = 1;
    const uint16_t handle = memory.Share(std::move(block));
    if (handle == 0 ||
        !dde_.PostMessage(serverWindow_, WM_DDE_EXECUTE, window_, MakeLong(0, handle))) {
        memory.Take(handle);
        ackState_ = 0;  // nothing will answer
    }
}

void ProgmanClient::ReportUnresponsive() {
    services_.Boxes.Beep(MB_ICONSTOP);
    services_.Boxes.Show(&main_, kUnresponsive, kCaption, MB_ICONSTOP);
    mainQueue_.Post(WM_CLOSE, 1, 0);
}

bool ProgmanClient::CanClose() {
    if (connected_ && dde_.IsWindow(serverWindow_)) {
        dde_.PostMessage(serverWindow_, WM_DDE_TERMINATE, window_, 0);
    }
    connected_ = false;
    return true;
}
