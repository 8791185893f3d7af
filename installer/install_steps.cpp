/*
 * Builds the callbacks that run the installation once the dialogs are done, together with the
 * state they share. MakeInstallSteps joins a menu server and its client through one DdeExchange
 * and returns lambdas that hold a plain pointer to that state. The caller's unique_ptr owns it, so
 * the lambdas may be called only while it lives. The copy, INI and group steps each call Announce
 * first, so that the observer knows the product before the first change.
 */
#include "installer/install_steps.h"

#include "installer/copy_engine.h"
#include "installer/ini_writer.h"
#include "installer/is_chosen.h"
#include "installer/progman_client.h"
#include "installer/program_groups.h"
#include "platform/dde/dde_server.h"
#include "script/script_format.h"

namespace {

// A window's handler that is made after its queue.
class Forward : public MessageHandler {
  public:
    // A message that comes before `to` is set is dropped.
    void HandleMessage(const PostedMessage& message) override {
        if (to != nullptr) {
            to->HandleMessage(message);
        }
    }
    MessageHandler* to = nullptr;
};

// Members are destroyed in reverse order: the client goes before the server, and the exchange both
// were built on goes last.
class StepState : public InstallStepState {
  public:
    DdeExchange exchange;
    Forward toServer;
    Forward toClient;
    std::unique_ptr<DdeServer> server;
    std::unique_ptr<ProgmanClient> client;
    CopyProgress progress;
    bool MenuCommandRejected() const override { return client->Rejections() > 0; }
};

// Tells the observer whose installation the next changes belong to.
void Announce(InstallerServices& services) {
    if (services.Observer != nullptr && services.Context.Script != nullptr) {
        services.Observer->Installing(*services.Context.Script);
    }
}

// The names of the script's groups that CreateProgramGroups makes.
std::vector<std::string> ChosenGroups(InstallerServices& services) {
    std::vector<std::string> names;
    const ScriptRoot& script = *services.Context.Script;
    script.Groups.ForEach([&](const ScriptGroup& group) {
        if (IsChosen(script, group.Condition, kGroupRequired) && group.Name.Present()) {
            names.push_back(group.Name.Str());
        }
    });
    return names;
}

}  // namespace

InstallSteps MakeInstallSteps(const InstallStepParts& parts,
                              std::unique_ptr<InstallStepState>* state) {
    auto owned = std::make_unique<StepState>();
    StepState* s = owned.get();
    // Without a menu handler no server is made, but the client always is, so the lambdas and
    // MenuCommandRejected use it without a null test.
    if (parts.Menu != nullptr) {
        // The queue needs its handler and the server needs its queue, so the queue is given the
        // Forward, which is pointed at the server afterwards.
        s->server = std::make_unique<DdeServer>(s->exchange, parts.MakeQueue(s->toServer), *parts.Menu,
                                                ProgmanClient::kService, ProgmanClient::kService,
                                                "Program Manager");
        s->toServer.to = s->server.get();
    }
    s->client = std::make_unique<ProgmanClient>(parts.Services, parts.Main, parts.MainQueue,
                                                s->exchange, parts.MakeQueue(s->toClient));
    s->toClient.to = s->client.get();
    *state = std::move(owned);

    // These bind to the objects that `parts` refers to, not to `parts` itself, so the lambdas stay
    // valid after it is gone.
    InstallerServices& services = parts.Services;
    FullScreenWindowHost& main = parts.Main;
    InstallSteps steps;
    steps.OpenConversation = [s] { s->client->SetupWindow(); };
    steps.CloseConversation = [s] { s->client->CanClose(); };
    steps.Copy = [&services, &main, s] {
        Announce(services);
        return CopyEngine(services, &main, s->progress).RunCopy();
    };
    steps.WriteIniEntries = [&services] {
        Announce(services);
        WriteIniEntries(services);
    };
    steps.CreateProgramGroups = [&services, &main, s] {
        Announce(services);
        CreateProgramGroups(services, *s->client, main);
        if (services.Observer != nullptr) {
            // The names are worked out from the script's conditions, not from the menu server's
            // answers.
            services.Observer->GroupsMade(ChosenGroups(services));
        }
    };
    return steps;
}
