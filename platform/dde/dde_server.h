// The server side of DDE conversations: a top-level window that answers
// initiates for its service and topic, hands the text of every executed
// block to a DdeExecuteHandler and acknowledges it, and ends conversations.
// A service such as Program Manager's is this window over the handler that
// does the work.
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "platform/dde/dde_exchange.h"
#include "platform/dde/dde_execute_handler.h"

class DdeServer : public MessageHandler {
  public:
    // Makes the window `title` on `exchange`. Messages posted to it arrive
    // at `queue`, whose handler must be this server. The exchange, the
    // queue and the handler outlive the server.
    DdeServer(DdeExchange& exchange, MessagePoster& queue, DdeExecuteHandler& handler,
              std::string service, std::string topic, std::string_view title);
    ~DdeServer() override;
    DdeServer(const DdeServer&) = delete;
    DdeServer& operator=(const DdeServer&) = delete;

    // Sent WM_DDE_INITIATE: a client whose application and topic atoms name
    // this service and topic (an atom 0 names any; case of a to z aside) is
    // answered at once with a sent WM_DDE_ACK carrying new atoms of both
    // names, which the client deletes. Posted WM_DDE_EXECUTE: the block's
    // text goes to the handler and the block comes back in a posted
    // acknowledgement, with DDE_FACK when the handler accepted it; a client
    // with no conversation is refused without the handler. Posted
    // WM_DDE_TERMINATE: the conversation ends and is answered with a
    // terminate.
    void HandleMessage(const PostedMessage& message) override;

    // Ends every conversation with a posted WM_DDE_TERMINATE to its client.
    void TerminateAll();
    // The window goes without a word to the clients; later messages are
    // not handled. Acknowledgements still due are not posted.
    void DestroyWindow();

    WindowHandle Window() const { return window_; }
    int Conversations() const { return static_cast<int>(clients_.size()); }

  protected:
    // Posts the acknowledgement of the execute `block` from `client`. A
    // subclass may hold it and call PostAck later.
    virtual void Acknowledge(WindowHandle client, bool accepted, uint16_t block);
    // Posts it now. When the client has gone the block is freed here.
    void PostAck(WindowHandle client, bool accepted, uint16_t block);
    DdeExchange& exchange_;

  private:
    bool Names(uint16_t atom, const std::string& name) const;
    void Initiate(WindowHandle client, int32_t atoms);
    void Execute(WindowHandle client, uint16_t block);

    MessagePoster& queue_;
    DdeExecuteHandler& handler_;
    std::string service_;
    std::string topic_;
    WindowHandle window_ = 0;
    std::set<WindowHandle> clients_;
};
