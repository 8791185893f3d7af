// Program Manager as a test meets it: a DDE server for the service and
// topic "PROGMAN" with its own queue, drained by the headless pump. It
// records every command text it is given, refuses the texts it was told
// to, and can hold its acknowledgements back until it is told to answer.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dde/dde_server.h"
#include "platform/headless/window/headless_message_pump.h"
#include "platform/headless/window/headless_message_queue.h"

class HeadlessProgman : public DdeExecuteHandler {
  public:
    static constexpr const char* kService = "PROGMAN";

    // Its window on `exchange`; its queue joins `pump`. Both outlive it, and
    // it outlives the pump's last PumpMessages.
    HeadlessProgman(DdeExchange& exchange, HeadlessMessagePump& pump);

    // Every command text is recorded; the ones refused answer false.
    bool Execute(std::string_view commands) override;
    void Refuse(std::string commands) { refused_.insert(std::move(commands)); }

    // From now on acknowledgements wait until AnswerHeld.
    void HoldAnswers() { holding_ = true; }
    // Posts the acknowledgements held, oldest first, and answers at once
    // again.
    void AnswerHeld();
    int Held() const { return static_cast<int>(held_.size()); }

    // Ends its conversations, as the shell does when it quits.
    void TerminateAll() { server_.TerminateAll(); }
    // Its window goes without a word; blocks it held are freed.
    void Vanish();

    const std::vector<std::string>& Commands() const { return commands_; }
    WindowHandle Window() const { return server_.Window(); }
    int Conversations() const { return server_.Conversations(); }

  private:
    struct Ack {
        WindowHandle Client;
        bool Accepted;
        uint16_t Block;
    };
    class Server : public DdeServer {
      public:
        Server(DdeExchange& exchange, HeadlessMessageQueue& queue, HeadlessProgman& owner);
        void Answer(const Ack& ack) { PostAck(ack.Client, ack.Accepted, ack.Block); }
        void Free(uint16_t block) { exchange_.Memory().Take(block); }

      protected:
        void Acknowledge(WindowHandle client, bool accepted, uint16_t block) override;

      private:
        HeadlessProgman& owner_;
    };

    HeadlessMessageQueue queue_;
    Server server_;
    std::set<std::string> refused_;
    std::vector<std::string> commands_;
    bool holding_ = false;
    std::vector<Ack> held_;
};
