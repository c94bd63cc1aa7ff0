-- Stored routines of the ERP database on Oracle (12.2 or later): the packages
-- and functions the routing integration calls, with the same logic as the
-- PostgreSQL functions the program installs (../postgresql/rotinas.sql) and
-- the embedded engine's own.
--
-- NOT TESTED BY THE PROJECT: its tests run on the embedded engine and on
-- PostgreSQL only. Try it on a copy of the database first.
--
-- Run it with SQL*Plus or SQLcl, as a user that may create packages and
-- procedures in the schemas NORVA, NORVA_VEN, NORVA_FIS and NORVA_FRO and
-- grant on their tables, with a UTF-8 client (the texts carry accents):
--     NLS_LANG=BRAZILIAN PORTUGUESE_BRAZIL.AL32UTF8 sqlplus usuario@ERP @rotinas.sql
-- Every object is CREATE OR REPLACE: running it again updates the routines
-- and touches no data. The ERP's users then need EXECUTE on them, granted as
-- the installation grants its other routines.

SET DEFINE OFF
WHENEVER SQLERROR EXIT FAILURE

-- Routines run with their owner's rights, which must come from direct
-- grants: the undo of a route import reads invoices and deletes trip
-- expenses of other schemas.
GRANT SELECT ON NORVA_MAT.NOTA_SAIDA TO NORVA_VEN;
GRANT SELECT, DELETE ON NORVA_FRO.LANCAMENTO_DESPESA TO NORVA_VEN;
GRANT SELECT, DELETE ON NORVA_FRO.ITEM_LANCAMENTO_DESPESA TO NORVA_VEN;

-- Dates travel as ISO text and numbers with a decimal point, as the program
-- reads and writes them; text that reaches files sorts in binary order.
CREATE OR REPLACE PROCEDURE NORVA.SET_NLS_PARAMETERS AS
BEGIN
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_DATE_FORMAT = ''YYYY-MM-DD HH24:MI:SS''';
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ''.,''';
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_SORT = BINARY';
    EXECUTE IMMEDIATE 'ALTER SESSION SET NLS_COMP = BINARY';
END SET_NLS_PARAMETERS;
/
SHOW ERRORS

-- The session's current company, a package variable: 0 until one is set.
CREATE OR REPLACE PACKAGE NORVA.PKG_NORVA AS
    PROCEDURE SET_EMPRESA(P_CODIGO_EMPRESA IN NUMBER);
    FUNCTION GET_EMPRESA RETURN NUMBER;
END PKG_NORVA;
/
SHOW ERRORS

CREATE OR REPLACE PACKAGE BODY NORVA.PKG_NORVA AS
    G_EMPRESA NUMBER := 0;

    PROCEDURE SET_EMPRESA(P_CODIGO_EMPRESA IN NUMBER) IS
    BEGIN
        G_EMPRESA := NVL(TRUNC(P_CODIGO_EMPRESA), 0);
    END SET_EMPRESA;

    FUNCTION GET_EMPRESA RETURN NUMBER IS
    BEGIN
        RETURN G_EMPRESA;
    END GET_EMPRESA;
END PKG_NORVA;
/
SHOW ERRORS

-- 1 when the session's user is active and is an administrator or was given
-- the company.
CREATE OR REPLACE FUNCTION NORVA.PERMISSAO_EMPRESA(P_CODIGO_EMPRESA IN NUMBER) RETURN NUMBER AS
    V_PERMITIDO NUMBER;
BEGIN
    IF P_CODIGO_EMPRESA IS NULL THEN
        RETURN 0;
    END IF;
    SELECT COUNT(*)
      INTO V_PERMITIDO
      FROM NORVA.USUARIO U
     WHERE U.USUARIO = USER
       AND U.ATIVO = 1
       AND (U.ADMINISTRADOR = 1
            OR EXISTS (SELECT 1 FROM NORVA.USUARIO_EMPRESA UE
                        WHERE UE.USUARIO = U.USUARIO AND UE.CODIGO_EMPRESA = P_CODIGO_EMPRESA));
    RETURN CASE WHEN V_PERMITIDO > 0 THEN 1 ELSE 0 END;
END PERMISSAO_EMPRESA;
/
SHOW ERRORS

-- The digits of a text, in order; null when there is none (an empty text is
-- null on Oracle).
CREATE OR REPLACE FUNCTION NORVA.SO_NUMERO(P_TEXTO IN VARCHAR2) RETURN VARCHAR2 DETERMINISTIC AS
BEGIN
    RETURN REGEXP_REPLACE(P_TEXTO, '[^0-9]', '');
END SO_NUMERO;
/
SHOW ERRORS

-- The user message for a raw engine error: that of the longest error text
-- the raw text contains; the raw text itself when none matches or the table
-- cannot be read, since the translation must never hide the error. The
-- match runs in PL/SQL, so a raw text longer than SQL's 4000 bytes works.
CREATE OR REPLACE PACKAGE NORVA.PKG_ERRO AS
    FUNCTION MENSAGEM_ERRO(P_TEXTO IN VARCHAR2) RETURN VARCHAR2;
END PKG_ERRO;
/
SHOW ERRORS

CREATE OR REPLACE PACKAGE BODY NORVA.PKG_ERRO AS
    FUNCTION MENSAGEM_ERRO(P_TEXTO IN VARCHAR2) RETURN VARCHAR2 IS
    BEGIN
        IF P_TEXTO IS NULL THEN
            RETURN NULL;
        END IF;
        FOR M IN (SELECT TEXTO_ERRO, MENSAGEM
                    FROM NORVA.MENSAGEM_ERRO
                   WHERE TEXTO_ERRO IS NOT NULL
                   ORDER BY LENGTH(TEXTO_ERRO) DESC, ID_MENSAGEM_ERRO) LOOP
            IF INSTR(P_TEXTO, M.TEXTO_ERRO) > 0 THEN
                RETURN NVL(M.MENSAGEM, P_TEXTO);
            END IF;
        END LOOP;
        RETURN P_TEXTO;
    EXCEPTION
        WHEN OTHERS THEN
            RETURN P_TEXTO;
    END MENSAGEM_ERRO;
END PKG_ERRO;
/
SHOW ERRORS

-- A party's telephone: "(DDD) number" when the area code is known. The kind
-- of telephone is accepted for the ERP's signature; parties keep one here.
CREATE OR REPLACE PACKAGE NORVA_VEN.PKG_ENTIDADE AS
    FUNCTION TELEFONE_ENTIDADE(P_ID_ENTIDADE IN NUMBER, P_TIPO IN VARCHAR2 DEFAULT NULL) RETURN VARCHAR2;
END PKG_ENTIDADE;
/
SHOW ERRORS

CREATE OR REPLACE PACKAGE BODY NORVA_VEN.PKG_ENTIDADE AS
    FUNCTION TELEFONE_ENTIDADE(P_ID_ENTIDADE IN NUMBER, P_TIPO IN VARCHAR2 DEFAULT NULL) RETURN VARCHAR2 IS
        V_DDD NORVA_VEN.ENTIDADE.DDD%TYPE;
        V_TELEFONE NORVA_VEN.ENTIDADE.TELEFONE%TYPE;
    BEGIN
        IF P_ID_ENTIDADE IS NULL THEN
            RETURN NULL;
        END IF;
        SELECT E.DDD, E.TELEFONE
          INTO V_DDD, V_TELEFONE
          FROM NORVA_VEN.ENTIDADE E
         WHERE E.ID_ENTIDADE = P_ID_ENTIDADE;
        IF V_TELEFONE IS NULL THEN
            RETURN NULL;
        END IF;
        IF V_DDD IS NULL THEN
            RETURN V_TELEFONE;
        END IF;
        RETURN '(' || V_DDD || ') ' || V_TELEFONE;
    EXCEPTION
        WHEN NO_DATA_FOUND THEN
            RETURN NULL;
    END TELEFONE_ENTIDADE;
END PKG_ENTIDADE;
/
SHOW ERRORS

-- A failed accounting operation leaves its rows in
-- INCONSISTENCIA_CONTABIL_PENDENTE; GRAVA_INCONSISTENCIA records them where
-- the error dialog lists them, numbered after the last recorded row in the
-- order they were left and dated SYSDATE when they carry no date (the lock
-- keeps two sessions from taking the same numbers); ZERA_INCONSISTENCIA
-- clears both. Neither commits: the caller's block does.
CREATE OR REPLACE PACKAGE NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL AS
    PROCEDURE GRAVA_INCONSISTENCIA;
    PROCEDURE ZERA_INCONSISTENCIA;
END PKG_INCONSISTENCIA_CONTABIL;
/
SHOW ERRORS

CREATE OR REPLACE PACKAGE BODY NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL AS
    PROCEDURE GRAVA_INCONSISTENCIA IS
    BEGIN
        LOCK TABLE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO IN EXCLUSIVE MODE;
        INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO
               (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
        SELECT (SELECT NVL(MAX(C.ID_INCONSISTENCIA), 0) FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO C)
                   + ROW_NUMBER() OVER (ORDER BY P.ID_PENDENTE),
               P.CODIGO_EMPRESA, NVL(P.DATA, SYSDATE), P.CHAVE, P.ESPECIE, P.DOCUMENTO, P.DESCRICAO_ERRO
          FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE P;
        DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE;
    END GRAVA_INCONSISTENCIA;

    PROCEDURE ZERA_INCONSISTENCIA IS
    BEGIN
        DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE;
        DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;
    END ZERA_INCONSISTENCIA;
END PKG_INCONSISTENCIA_CONTABIL;
/
SHOW ERRORS

CREATE OR REPLACE PACKAGE NORVA_VEN.PKG_ROMANEIO AS
    PROCEDURE AJUSTA_SEQUENCIA_PEDIDOS(P_SEQUENCIAL_ROMANEIO IN NUMBER);
    PROCEDURE DESFAZER_ROTEIRIZADOS(P_ID_RETORNO_ROTEIRIZADOR IN NUMBER);
END PKG_ROMANEIO;
/
SHOW ERRORS

CREATE OR REPLACE PACKAGE BODY NORVA_VEN.PKG_ROMANEIO AS
    CRLF CONSTANT VARCHAR2(2) := CHR(13) || CHR(10);

    -- Puts the stops of a manifest into their final sequence. The planner
    -- gives one of the two orders: Roadnet the delivery order (every stop has
    -- ORDEM_ENTREGA), the others the loading order (the order's latest
    -- route-order link, else the order's own loading order, else its
    -- number). The missing one is derived from it, since the last stop
    -- loaded is delivered first; then one rule sets the loading order for
    -- every planner: the reverse of delivery, or the delivery order itself
    -- when the manifest is loaded for cross-docking. Both end numbered 1..n,
    -- so sequencing again changes nothing.
    PROCEDURE AJUSTA_SEQUENCIA_PEDIDOS(P_SEQUENCIAL_ROMANEIO IN NUMBER) IS
        V_CROSS_DOCKING NUMBER := 0;
        V_TOTAL NUMBER;
        V_COM_ENTREGA NUMBER;
        V_ENTREGA_DADA NUMBER;
    BEGIN
        IF P_SEQUENCIAL_ROMANEIO IS NULL THEN
            RETURN;
        END IF;
        BEGIN
            SELECT NVL(R.CROSS_DOCKING, 0)
              INTO V_CROSS_DOCKING
              FROM NORVA_VEN.ROMANEIO R
             WHERE R.SEQUENCIAL_ROMANEIO = P_SEQUENCIAL_ROMANEIO;
        EXCEPTION
            WHEN NO_DATA_FOUND THEN
                V_CROSS_DOCKING := 0;
        END;
        SELECT COUNT(*), COUNT(P.ORDEM_ENTREGA)
          INTO V_TOTAL, V_COM_ENTREGA
          FROM NORVA_VEN.PEDIDO P
         WHERE P.SEQUENCIAL_ROMANEIO = P_SEQUENCIAL_ROMANEIO;
        V_ENTREGA_DADA := CASE WHEN V_TOTAL > 0 AND V_COM_ENTREGA = V_TOTAL THEN 1 ELSE 0 END;

        FOR S IN (SELECT SEQUENCIAL_PEDIDO,
                         CASE WHEN V_ENTREGA_DADA = 1
                              THEN ROW_NUMBER() OVER (ORDER BY ORDEM_ENTREGA, SEQUENCIAL_PEDIDO)
                              ELSE V_TOTAL + 1 - ROW_NUMBER() OVER (ORDER BY CARGA NULLS LAST, SEQUENCIAL_PEDIDO)
                         END AS ENTREGA
                    FROM (SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_ENTREGA,
                                 NVL((SELECT MAX(L.ORDEM_CARREGAMENTO)
                                             KEEP (DENSE_RANK LAST ORDER BY L.ID_RETORNO_ROTEIRIZADOR_PEDIDO)
                                        FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                                       WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO), P.ORDEM_CARREGAMENTO) AS CARGA
                            FROM NORVA_VEN.PEDIDO P
                           WHERE P.SEQUENCIAL_ROMANEIO = P_SEQUENCIAL_ROMANEIO)) LOOP
            UPDATE NORVA_VEN.PEDIDO
               SET ORDEM_ENTREGA = S.ENTREGA,
                   ORDEM_CARREGAMENTO = CASE WHEN V_CROSS_DOCKING = 1 THEN S.ENTREGA ELSE V_TOTAL + 1 - S.ENTREGA END
             WHERE SEQUENCIAL_PEDIDO = S.SEQUENCIAL_PEDIDO;
        END LOOP;
    END AJUSTA_SEQUENCIA_PEDIDOS;

    -- Adds a manifest number to a list of them ("1, 2").
    PROCEDURE ACRESCENTA(P_LISTA IN OUT VARCHAR2, P_ROMANEIO IN NUMBER) IS
    BEGIN
        P_LISTA := P_LISTA || CASE WHEN P_LISTA IS NOT NULL THEN ', ' END || TO_CHAR(P_ROMANEIO);
    END ACRESCENTA;

    -- Undoes a route import, all or nothing, inside the caller's transaction
    -- (no commit here). The import's manifests are those it created (also the
    -- ones that placed no order) and, for imports recorded before manifests
    -- carried their import, those its orders were put on. It refuses when one
    -- of them has started loading, was invoiced or holds orders the import
    -- did not place: the return record then keeps the reasons in
    -- INCONSISTENCIAS and nothing else changes. Otherwise the orders go back
    -- to the sent list and the manifests' trip expenses, inconsistencies,
    -- route-order links, the manifests and the record go. An order's
    -- monitoring route is cleared only when this import wrote it (the
    -- monitoring variant of the PathFind file keeps it on the route-order
    -- link and the order still holds it).
    PROCEDURE DESFAZER_ROTEIRIZADOS(P_ID_RETORNO_ROTEIRIZADOR IN NUMBER) IS
        TYPE T_NUMEROS IS TABLE OF NUMBER;
        V_ROMANEIOS T_NUMEROS;
        V_EMPRESA NORVA_VEN.RETORNO_ROTEIRIZADOR.CODIGO_EMPRESA%TYPE;
        V_DATA NORVA_VEN.RETORNO_ROTEIRIZADOR.DATA_IMPORTACAO%TYPE;
        V_ROMANEIO NUMBER;
        V_EXISTE NUMBER;
        V_CARREGANDO VARCHAR2(4000);
        V_FATURADOS VARCHAR2(4000);
        V_ALHEIOS VARCHAR2(4000);
        V_MOTIVOS VARCHAR2(4000);
        V_ABAIXO NUMBER;
        V_ACIMA NUMBER;
    BEGIN
        -- The row lock makes a second undo of the same import wait for this one.
        BEGIN
            SELECT R.CODIGO_EMPRESA, R.DATA_IMPORTACAO
              INTO V_EMPRESA, V_DATA
              FROM NORVA_VEN.RETORNO_ROTEIRIZADOR R
             WHERE R.ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR
               FOR UPDATE;
        EXCEPTION
            WHEN NO_DATA_FOUND THEN
                RAISE_APPLICATION_ERROR(-20001, 'Retorno do roteirizador ' || TO_CHAR(P_ID_RETORNO_ROTEIRIZADOR)
                                                || ' não encontrado.');
        END;

        SELECT M BULK COLLECT INTO V_ROMANEIOS
          FROM (SELECT R.SEQUENCIAL_ROMANEIO AS M
                  FROM NORVA_VEN.ROMANEIO R
                 WHERE R.ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR
                UNION
                SELECT P.SEQUENCIAL_ROMANEIO
                  FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                  JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO
                 WHERE L.ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR
                   AND P.SEQUENCIAL_ROMANEIO IS NOT NULL)
         ORDER BY M;

        FOR I IN 1 .. V_ROMANEIOS.COUNT LOOP
            V_ROMANEIO := V_ROMANEIOS(I);
            SELECT COUNT(*) INTO V_EXISTE FROM DUAL
             WHERE EXISTS (SELECT 1
                             FROM NORVA_VEN.PEDIDO P
                             JOIN NORVA_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                             JOIN NORVA_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = IT.SEQUENCIAL_ITEM_PEDIDO
                            WHERE P.SEQUENCIAL_ROMANEIO = V_ROMANEIO);
            IF V_EXISTE > 0 THEN
                ACRESCENTA(V_CARREGANDO, V_ROMANEIO);
            END IF;
            SELECT COUNT(*) INTO V_EXISTE FROM DUAL
             WHERE EXISTS (SELECT 1
                             FROM NORVA_MAT.NOTA_SAIDA N
                            WHERE NVL(N.SITUACAO, 'A') <> 'C'
                              AND (N.SEQUENCIAL_ROMANEIO = V_ROMANEIO
                                   OR N.SEQUENCIAL_PEDIDO IN (SELECT P.SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO P
                                                               WHERE P.SEQUENCIAL_ROMANEIO = V_ROMANEIO)));
            IF V_EXISTE > 0 THEN
                ACRESCENTA(V_FATURADOS, V_ROMANEIO);
            END IF;
            -- Orders of other imports, or put on the manifest by hand, would
            -- lose their manifest with it.
            SELECT COUNT(*) INTO V_EXISTE FROM DUAL
             WHERE EXISTS (SELECT 1
                             FROM NORVA_VEN.PEDIDO P
                            WHERE P.SEQUENCIAL_ROMANEIO = V_ROMANEIO
                              AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                                               WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                                                 AND L.ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR));
            IF V_EXISTE > 0 THEN
                ACRESCENTA(V_ALHEIOS, V_ROMANEIO);
            END IF;
        END LOOP;

        IF V_CARREGANDO IS NOT NULL THEN
            V_MOTIVOS := V_MOTIVOS || CRLF || 'Romaneio(s) ' || V_CARREGANDO || ' com o carregamento já iniciado.';
        END IF;
        IF V_FATURADOS IS NOT NULL THEN
            V_MOTIVOS := V_MOTIVOS || CRLF || 'Romaneio(s) ' || V_FATURADOS || ' já faturado(s).';
        END IF;
        IF V_ALHEIOS IS NOT NULL THEN
            V_MOTIVOS := V_MOTIVOS || CRLF || 'Romaneio(s) ' || V_ALHEIOS
                         || ' com pedidos que não pertencem a esta importação.';
        END IF;
        IF V_MOTIVOS IS NOT NULL THEN
            UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR
               SET INCONSISTENCIAS = 'A rota não pode ser desfeita:' || V_MOTIVOS
             WHERE ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR;
            RETURN;
        END IF;

        FOR I IN 1 .. V_ROMANEIOS.COUNT LOOP
            V_ROMANEIO := V_ROMANEIOS(I);
            UPDATE NORVA_VEN.PEDIDO P
               SET P.ROTA_MONITORAMENTO_ID = NULL, P.ROTA_MONITORAMENTO_CODIGO = NULL,
                   P.ROTA_MONITORAMENTO_POI = NULL
             WHERE P.SEQUENCIAL_ROMANEIO = V_ROMANEIO
               AND EXISTS (SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                            WHERE L.ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR
                              AND L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                              AND L.CODIGO_ROTA_VISILOG = P.ROTA_MONITORAMENTO_ID);
            UPDATE NORVA_VEN.PEDIDO
               SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, ORDEM_ENTREGA = NULL,
                   USUARIO_INCLUSAO_ROMANEIO = NULL, DATA_INCLUSAO_ROMANEIO = NULL
             WHERE SEQUENCIAL_ROMANEIO = V_ROMANEIO;
            DELETE FROM NORVA_FRO.ITEM_LANCAMENTO_DESPESA
             WHERE SEQUENCIAL_CONTROLE IN (SELECT D.SEQUENCIAL_CONTROLE FROM NORVA_FRO.LANCAMENTO_DESPESA D
                                            WHERE D.SEQUENCIAL_ROMANEIO = V_ROMANEIO);
            DELETE FROM NORVA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = V_ROMANEIO;
            DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_ROMANEIO = V_ROMANEIO;
            DELETE FROM NORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = V_ROMANEIO;
        END LOOP;

        -- The inconsistencies of the import's routes that left no manifest (a
        -- Visilog route without a plate, a route whose every stop was
        -- refused) name a manifest number that no longer exists. Nothing in
        -- them names the import: they are the company's rows of the import's
        -- day whose number names no manifest and lies between the manifests
        -- of the company's imports before and after this one.
        SELECT MAX(R.SEQUENCIAL_ROMANEIO)
          INTO V_ABAIXO
          FROM NORVA_VEN.ROMANEIO R
          JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR T ON T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR
         WHERE T.CODIGO_EMPRESA = V_EMPRESA AND T.ID_RETORNO_ROTEIRIZADOR < P_ID_RETORNO_ROTEIRIZADOR;
        SELECT MIN(R.SEQUENCIAL_ROMANEIO)
          INTO V_ACIMA
          FROM NORVA_VEN.ROMANEIO R
          JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR T ON T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR
         WHERE T.CODIGO_EMPRESA = V_EMPRESA AND T.ID_RETORNO_ROTEIRIZADOR > P_ID_RETORNO_ROTEIRIZADOR;
        DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS I
         WHERE I.CODIGO_EMPRESA = V_EMPRESA
           AND TRUNC(I.DATA_IMPORTACAO) = TRUNC(V_DATA)
           AND I.SEQUENCIAL_ROMANEIO IS NOT NULL
           AND (V_ABAIXO IS NULL OR I.SEQUENCIAL_ROMANEIO > V_ABAIXO)
           AND (V_ACIMA IS NULL OR I.SEQUENCIAL_ROMANEIO < V_ACIMA)
           AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = I.SEQUENCIAL_ROMANEIO);

        DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR;
        DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = P_ID_RETORNO_ROTEIRIZADOR;
    END DESFAZER_ROTEIRIZADOS;
END PKG_ROMANEIO;
/
SHOW ERRORS

-- A vehicle's description: its own, else its plate and its model's
-- ("plate - model"); null for an unknown vehicle.
CREATE OR REPLACE FUNCTION NORVA_FRO.DESCRICAO_EQUIPAMENTO(P_CODIGO_EQUIPAMENTO IN NUMBER) RETURN VARCHAR2 AS
    V_DESCRICAO NORVA_FRO.EQUIPAMENTO.DESCRICAO%TYPE;
    V_PLACA NORVA_FRO.EQUIPAMENTO.NUMERO_PLACA%TYPE;
    V_MODELO NORVA_FRO.MODELO.DESCRICAO%TYPE;
BEGIN
    IF P_CODIGO_EQUIPAMENTO IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT E.DESCRICAO, E.NUMERO_PLACA, M.DESCRICAO
      INTO V_DESCRICAO, V_PLACA, V_MODELO
      FROM NORVA_FRO.EQUIPAMENTO E
      LEFT JOIN NORVA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO
     WHERE E.CODIGO_EQUIPAMENTO = P_CODIGO_EQUIPAMENTO;
    IF V_DESCRICAO IS NOT NULL THEN
        RETURN V_DESCRICAO;
    END IF;
    IF V_MODELO IS NULL THEN
        RETURN V_PLACA;
    END IF;
    IF V_PLACA IS NULL THEN
        RETURN V_MODELO;
    END IF;
    RETURN V_PLACA || ' - ' || V_MODELO;
EXCEPTION
    WHEN NO_DATA_FOUND THEN
        RETURN NULL;
END DESCRICAO_EQUIPAMENTO;
/
SHOW ERRORS

EXIT
