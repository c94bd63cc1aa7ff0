#pragma once
// The library's file seam over the machine's files, with one step made to
// fail the way a full disk or a broken folder does: the n-th write (after
// putting half its bytes on the disk, as a filling disk does), the n-th sync,
// the n-th rename or the n-th folder sync. Or the process ends on the spot at
// the n-th of all those steps taken together (matarNa), as kill -9 would.
// `antesDeEscrever` runs before every write (tests that hold a dispatch in
// the middle of its files).
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "dispatch/arquivos.h"

namespace testsupport {

class FaultFiles : public dispatch::SistemaArquivos {
public:
    enum class Passo { Nenhum, Escrita, Sincronizacao, Renomeacao, SincronizacaoPasta };
    // Exit status of a process ended by matarNa.
    static constexpr int kMorto = 87;

    // From now on the n-th (1-based) step of that kind fails.
    void falharNa(Passo passo, int n) {
        passo_ = passo;
        alvo_ = n;
        escritas_ = sincronizacoes_ = renomeacoes_ = pastas_ = 0;
    }
    // From now on the process ends at the n-th (1-based) step of any kind,
    // before the step reaches the files.
    void matarNa(int n) {
        matarNa_ = n;
        passos_ = 0;
    }
    bool falhou() const { return falhou_; }
    std::function<void()> antesDeEscrever;

    void criarPastas(const std::filesystem::path& pasta) override { local().criarPastas(pasta); }
    bool existe(const std::filesystem::path& caminho) override { return local().existe(caminho); }
    std::unique_ptr<dispatch::ArquivoAberto> criarNovo(const std::filesystem::path& caminho,
                                                       dispatch::Acesso acesso) override {
        auto real = local().criarNovo(caminho, acesso);
        if (!real) return nullptr;
        return std::make_unique<Arquivo>(*this, std::move(real), caminho);
    }
    bool renomear(const std::filesystem::path& de, const std::filesystem::path& para, bool substituir) override {
        if (chegou(Passo::Renomeacao, renomeacoes_)) throw erro("renomear", de, EIO);
        return local().renomear(de, para, substituir);
    }
    void sincronizarPasta(const std::filesystem::path& pasta) override {
        if (chegou(Passo::SincronizacaoPasta, pastas_)) throw erro("gravar", pasta, EIO);
        local().sincronizarPasta(pasta);
    }
    void remover(const std::filesystem::path& caminho) noexcept override { local().remover(caminho); }

private:
    class Arquivo : public dispatch::ArquivoAberto {
    public:
        Arquivo(FaultFiles& dono, std::unique_ptr<dispatch::ArquivoAberto> real, std::filesystem::path caminho)
            : dono_(dono), real_(std::move(real)), caminho_(std::move(caminho)) {}
        void escrever(std::string_view bytes) override {
            if (dono_.antesDeEscrever) dono_.antesDeEscrever();
            if (dono_.chegou(Passo::Escrita, dono_.escritas_)) {
                real_->escrever(bytes.substr(0, bytes.size() / 2));
                throw erro("gravar", caminho_, ENOSPC);
            }
            real_->escrever(bytes);
        }
        void sincronizar() override {
            if (dono_.chegou(Passo::Sincronizacao, dono_.sincronizacoes_)) throw erro("gravar", caminho_, EIO);
            real_->sincronizar();
        }
        void fechar() override { real_->fechar(); }

    private:
        FaultFiles& dono_;
        std::unique_ptr<dispatch::ArquivoAberto> real_;
        std::filesystem::path caminho_;
    };

    static dispatch::SistemaArquivos& local() { return dispatch::sistemaArquivosLocal(); }
    static std::runtime_error erro(const char* acao, const std::filesystem::path& p, int e) {
        return std::runtime_error(std::string("Erro ao ") + acao + " o arquivo " + p.string() + ": " + std::strerror(e));
    }
    bool chegou(Passo passo, int& contador) {
        if (matarNa_ > 0 && ++passos_ == matarNa_) ::_exit(kMorto);
        if (passo != passo_) return false;
        if (++contador != alvo_) return false;
        falhou_ = true;
        return true;
    }

    Passo passo_ = Passo::Nenhum;
    int alvo_ = 0;
    int escritas_ = 0, sincronizacoes_ = 0, renomeacoes_ = 0, pastas_ = 0;
    int matarNa_ = 0, passos_ = 0;
    bool falhou_ = false;
};

} // namespace testsupport
