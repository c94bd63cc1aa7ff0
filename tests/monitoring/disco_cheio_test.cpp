// A disk that fills while the provider is being talked to: the service
// answered, the database cannot take what follows. The window says so in
// plain words (not the service's answer, which was fine), the action ends
// as failed without taking the program down, and nothing is half-recorded.
#include <algorithm>

#include "database/schema/schema.h"
#include "fixture.h"
#include "support/fault_vfs.h"
#include "support/scratch_dir.h"

namespace monitoring_test {
namespace {

using testsupport::FaultVfs;

constexpr const char* kRespostaOk = R"({"status":"OK"})";

// Forwards to the script and fills the disk as the named request goes out,
// so that everything written from its answer on meets a full disk.
class EnchendoODisco : public net::HttpClient {
public:
    EnchendoODisco(net::HttpClient& script, std::string caminho) : script_(script), caminho_(std::move(caminho)) {}
    net::HttpResponse send(const net::HttpRequest& request) override {
        if (testsupport::ScriptedHttpClient::pathOf(request.url) == caminho_) FaultVfs::arm(1, FaultVfs::Fault::DiskFull);
        return script_.send(request);
    }

private:
    net::HttpClient& script_;
    std::string caminho_;
};

class DiscoCheioTest : public MonitoringTest {
protected:
    // The fixture's database lives in memory, where no disk fills: this one
    // is a folder of files under the layer that can fill it.
    DiscoCheioTest() {
        db::SessionOptions o;
        o.dataFolder = dir.path();
        o.createMissing = true;
        s = db::Session::open(o);
        db::createSchema(*s);
    }
    ~DiscoCheioTest() override {
        FaultVfs::disarm();
        s.reset();
    }

    testsupport::ScratchDir dir;
    FaultVfs vfs;
};

TEST_F(DiscoCheioTest, TheAnswerThatCannotBeRecordedFailsTheActionInPlainWords) {
    struct Case {
        const char* name;
        const char* caminho; // the request whose answer meets the full disk
    };
    const Case cases[] = {
        {"login", "/pf/login"},
        {"confirmação do carregamento", "/pf/loading"},
        {"liberação da viagem", "/pf/routes/RT-9/release"},
    };
    loginOk();
    http.on("POST", "/pf/loading", ScriptedAnswer::ok(kRespostaOk));
    http.on("POST", "/pf/routes/RT-9/release", ScriptedAnswer::withStatus(202, R"({"status":"PENDING"})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0");
        const auto linhasAntes = logRows().size();
        const int estadoAntes = estadoRomaneio();

        EnchendoODisco cliente(http, c.caminho);
        monitoring::Monitoramento m(monitoring::Servicos{*s, cliente, dialogs, clock, nullptr, "4321"});
        m.formShow(1, 500);
        m.btn_EnviaClick();
        ASSERT_TRUE(FaultVfs::fired());
        FaultVfs::disarm();

        EXPECT_TRUE(m.estado().vErro);
        const auto t = textos(m);
        const auto disco = std::find_if(t.begin(), t.end(), [](const std::string& linha) {
            return linha.find("Disco cheio ao ") != std::string::npos &&
                   linha.find("libere espaço em disco e tente novamente.") != std::string::npos;
        });
        EXPECT_NE(disco, t.end()) << ::testing::PrintToString(t);
        for (const auto& linha : t) {
            EXPECT_EQ(linha.find(kRespostaOk), std::string::npos) << linha;
            EXPECT_EQ(linha.find("[vermelho] Atenção! Falha na Confirmação do Carregamento de Pedidos - {"),
                      std::string::npos)
                << linha;
        }
        if (std::string(c.caminho) == "/pf/loading") {
            EXPECT_NE(std::find(t.begin(), t.end(),
                                "[vermelho] Atenção! Falha na Confirmação do Carregamento de Pedidos - Disco cheio ao "
                                "gravar o retorno do serviço; libere espaço em disco e tente novamente. (database or "
                                "disk is full), verique no console de integração"),
                      t.end())
                << ::testing::PrintToString(t);
        }
        // What the full disk refused is not there, and the manifest kept
        // the state it had before the step that failed.
        EXPECT_LE(estadoRomaneio(), 1);
        if (std::string(c.caminho) == "/pf/login") {
            EXPECT_EQ(estadoRomaneio(), estadoAntes);
            EXPECT_EQ(logRows().size(), linhasAntes);
        }
    }

    // Space again: the same action goes through on the same database.
    auto m = janela();
    exec("UPDATE NORVA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = 0");
    m->btn_EnviaClick();
    EXPECT_FALSE(m->estado().vErro) << ::testing::PrintToString(textos(*m));
    EXPECT_EQ(estadoRomaneio(), 2);
}

} // namespace
} // namespace monitoring_test
