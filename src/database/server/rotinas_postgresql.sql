-- Stored routines of the ERP database on PostgreSQL 15 with orafce.
--
-- PostgreSQL has no packages: a packaged routine is a function named with its
-- package (NORVA.PKG_NORVA.GET_EMPRESA is NORVA.PKG_NORVA_GET_EMPRESA), and a
-- procedure is a function returning nothing, called as "SELECT f(...)". The
-- program installs this text on a new server database (roteirizacao
-- criar-banco); a database created by other means takes it with psql -f.
-- Every routine is CREATE OR REPLACE: running it again updates the routines
-- and touches no data.
--
-- Rules of this text:
-- * Oracle keeps no empty text, so a text read from a table passes through
--   NULLIF(x, '') wherever empty and null would behave differently.
-- * The ODBC driver takes a question mark for a parameter even inside a
--   body: there is none anywhere in this file.
-- * Every table is named with its schema; bodies are checked when they run,
--   so the script may run before the tables exist.
-- * Keys are BIGINT. A number argument (NUMERIC, so that any number the
--   program binds finds the function) becomes a BIGINT before it meets a
--   key: compared as NUMERIC, the key's index would not serve and every row
--   would be read. A number with decimals names no row, as on the other
--   engines.

-- Dates travel as ISO text and numbers with a decimal point, as the program
-- reads and writes them.
CREATE OR REPLACE FUNCTION NORVA.SET_NLS_PARAMETERS() RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    PERFORM SET_CONFIG('DateStyle', 'ISO, YMD', FALSE);
    PERFORM SET_CONFIG('lc_numeric', 'C', FALSE);
END
$$;

-- The session's current company lives in a setting of the session, as the
-- package variable does on Oracle; 0 until one is set.
CREATE OR REPLACE FUNCTION NORVA.PKG_NORVA_SET_EMPRESA(P_CODIGO_EMPRESA NUMERIC) RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    PERFORM SET_CONFIG('erp.empresa', CAST(COALESCE(TRUNC(P_CODIGO_EMPRESA), 0) AS TEXT), FALSE);
END
$$;

CREATE OR REPLACE FUNCTION NORVA.PKG_NORVA_GET_EMPRESA() RETURNS BIGINT LANGUAGE sql STABLE AS $$
    SELECT CAST(COALESCE(NULLIF(CURRENT_SETTING('erp.empresa', TRUE), ''), '0') AS BIGINT)
$$;

-- 1 when the session's user is active and is an administrator or was given
-- the company; the user is the one the dialect names in SQL.
CREATE OR REPLACE FUNCTION NORVA.PERMISSAO_EMPRESA(P_CODIGO_EMPRESA NUMERIC) RETURNS INTEGER LANGUAGE plpgsql STABLE AS $$
DECLARE
    V_EMPRESA BIGINT := CASE WHEN P_CODIGO_EMPRESA = TRUNC(P_CODIGO_EMPRESA) THEN P_CODIGO_EMPRESA END;
BEGIN
    IF V_EMPRESA IS NULL THEN
        RETURN 0;
    END IF;
    IF EXISTS (SELECT 1
                 FROM NORVA.USUARIO U
                WHERE U.USUARIO = UPPER(CAST(SESSION_USER AS TEXT))
                  AND U.ATIVO = 1
                  AND (U.ADMINISTRADOR = 1
                       OR EXISTS (SELECT 1 FROM NORVA.USUARIO_EMPRESA UE
                                   WHERE UE.USUARIO = U.USUARIO AND UE.CODIGO_EMPRESA = V_EMPRESA))) THEN
        RETURN 1;
    END IF;
    RETURN 0;
END
$$;

-- The digits of a text, in order; null when there is none.
CREATE OR REPLACE FUNCTION NORVA.SO_NUMERO(P_TEXTO VARCHAR) RETURNS VARCHAR LANGUAGE sql IMMUTABLE AS $$
    SELECT CAST(NULLIF(pg_catalog.REGEXP_REPLACE(P_TEXTO, '[^0-9]', '', 'g'), '') AS VARCHAR)
$$;

-- A party's telephone: "(DDD) number" when the area code is known. The kind
-- of telephone is accepted for the ERP's signature; parties keep one here.
CREATE OR REPLACE FUNCTION NORVA_VEN.PKG_ENTIDADE_TELEFONE_ENTIDADE(P_ID_ENTIDADE NUMERIC, P_TIPO VARCHAR DEFAULT NULL)
RETURNS VARCHAR LANGUAGE plpgsql STABLE AS $$
DECLARE
    V_ID_ENTIDADE BIGINT := CASE WHEN P_ID_ENTIDADE = TRUNC(P_ID_ENTIDADE) THEN P_ID_ENTIDADE END;
    V_DDD VARCHAR;
    V_TELEFONE VARCHAR;
BEGIN
    IF V_ID_ENTIDADE IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT NULLIF(E.DDD, ''), NULLIF(E.TELEFONE, '')
      INTO V_DDD, V_TELEFONE
      FROM NORVA_VEN.ENTIDADE E
     WHERE E.ID_ENTIDADE = V_ID_ENTIDADE;
    IF V_TELEFONE IS NULL THEN
        RETURN NULL;
    END IF;
    IF V_DDD IS NULL THEN
        RETURN V_TELEFONE;
    END IF;
    RETURN '(' || V_DDD || ') ' || V_TELEFONE;
END
$$;

-- The user message for a raw engine error: that of the longest error text
-- the raw text contains; the raw text itself when none matches or the table
-- cannot be read, since the translation must never hide the error.
CREATE OR REPLACE FUNCTION NORVA.PKG_ERRO_MENSAGEM_ERRO(P_TEXTO VARCHAR) RETURNS VARCHAR LANGUAGE plpgsql STABLE AS $$
DECLARE
    V_MENSAGEM VARCHAR;
BEGIN
    IF P_TEXTO IS NULL THEN
        RETURN NULL;
    END IF;
    BEGIN
        SELECT M.MENSAGEM
          INTO V_MENSAGEM
          FROM NORVA.MENSAGEM_ERRO M
         WHERE STRPOS(P_TEXTO, NULLIF(M.TEXTO_ERRO, '')) > 0
         ORDER BY LENGTH(M.TEXTO_ERRO) DESC, M.ID_MENSAGEM_ERRO
         LIMIT 1;
    EXCEPTION WHEN OTHERS THEN
        RETURN P_TEXTO;
    END;
    RETURN COALESCE(NULLIF(V_MENSAGEM, ''), P_TEXTO);
END
$$;

-- A failed accounting operation leaves its rows in
-- INCONSISTENCIA_CONTABIL_PENDENTE; they are recorded where the error dialog
-- lists them, numbered after the last recorded row in the order they were
-- left, dated by the session's clock (ERP_SERVER_CLOCK in tests) when they
-- carry no date. The lock keeps two sessions from taking the same numbers.
CREATE OR REPLACE FUNCTION NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL_GRAVA_INCONSISTENCIA() RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    LOCK TABLE NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO IN EXCLUSIVE MODE;
    INSERT INTO NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO
           (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO)
    SELECT (SELECT COALESCE(MAX(C.ID_INCONSISTENCIA), 0) FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO C)
               + ROW_NUMBER() OVER (ORDER BY P.ID_PENDENTE),
           P.CODIGO_EMPRESA,
           COALESCE(P.DATA,
                    CAST(COALESCE(NULLIF(CURRENT_SETTING('erp.server_clock', TRUE), ''),
                                  TO_CHAR(LOCALTIMESTAMP(0), 'YYYY-MM-DD HH24:MI:SS')) AS TIMESTAMP(0))),
           P.CHAVE, P.ESPECIE, P.DOCUMENTO, P.DESCRICAO_ERRO
      FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE P;
    DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE;
END
$$;

CREATE OR REPLACE FUNCTION NORVA_FIS.PKG_INCONSISTENCIA_CONTABIL_ZERA_INCONSISTENCIA() RETURNS VOID LANGUAGE plpgsql AS $$
BEGIN
    DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABIL_PENDENTE;
    DELETE FROM NORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;
END
$$;

-- Puts the stops of a manifest into their final sequence. The planner gives
-- one of the two orders: Roadnet the delivery order (every stop has
-- ORDEM_ENTREGA), the others the loading order (the order's latest
-- route-order link, else the order's own loading order, else its number). The
-- missing one is derived from it, since the last stop loaded is delivered
-- first; then one rule sets the loading order for every planner: the reverse
-- of delivery, or the delivery order itself when the manifest is loaded for
-- cross-docking. Both end numbered 1..n, so sequencing again changes nothing.
CREATE OR REPLACE FUNCTION NORVA_VEN.PKG_ROMANEIO_AJUSTA_SEQUENCIA_PEDIDOS(P_SEQUENCIAL_ROMANEIO NUMERIC)
RETURNS VOID LANGUAGE plpgsql AS $$
DECLARE
    V_ROMANEIO BIGINT := CASE WHEN P_SEQUENCIAL_ROMANEIO = TRUNC(P_SEQUENCIAL_ROMANEIO) THEN P_SEQUENCIAL_ROMANEIO END;
    V_CROSS_DOCKING BOOLEAN;
    V_ENTREGA_DADA BOOLEAN;
BEGIN
    IF V_ROMANEIO IS NULL THEN
        RETURN;
    END IF;
    SELECT COALESCE(R.CROSS_DOCKING, 0) = 1
      INTO V_CROSS_DOCKING
      FROM NORVA_VEN.ROMANEIO R
     WHERE R.SEQUENCIAL_ROMANEIO = V_ROMANEIO;
    V_CROSS_DOCKING := COALESCE(V_CROSS_DOCKING, FALSE);
    SELECT COUNT(*) > 0 AND COUNT(*) = COUNT(P.ORDEM_ENTREGA)
      INTO V_ENTREGA_DADA
      FROM NORVA_VEN.PEDIDO P
     WHERE P.SEQUENCIAL_ROMANEIO = V_ROMANEIO;

    WITH PARADAS AS (
        SELECT P.SEQUENCIAL_PEDIDO, P.ORDEM_ENTREGA,
               COALESCE((SELECT L.ORDEM_CARREGAMENTO
                           FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                          WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                          ORDER BY L.ID_RETORNO_ROTEIRIZADOR_PEDIDO DESC
                          LIMIT 1), P.ORDEM_CARREGAMENTO) AS CARGA
          FROM NORVA_VEN.PEDIDO P
         WHERE P.SEQUENCIAL_ROMANEIO = V_ROMANEIO),
    ORDENADAS AS (
        SELECT SEQUENCIAL_PEDIDO,
               CASE WHEN V_ENTREGA_DADA
                    THEN ROW_NUMBER() OVER (ORDER BY ORDEM_ENTREGA, SEQUENCIAL_PEDIDO)
                    ELSE COUNT(*) OVER () + 1 - ROW_NUMBER() OVER (ORDER BY CARGA NULLS LAST, SEQUENCIAL_PEDIDO)
               END AS ENTREGA,
               COUNT(*) OVER () AS TOTAL
          FROM PARADAS)
    UPDATE NORVA_VEN.PEDIDO P
       SET ORDEM_ENTREGA = O.ENTREGA,
           ORDEM_CARREGAMENTO = CASE WHEN V_CROSS_DOCKING THEN O.ENTREGA ELSE O.TOTAL + 1 - O.ENTREGA END
      FROM ORDENADAS O
     WHERE P.SEQUENCIAL_PEDIDO = O.SEQUENCIAL_PEDIDO;
END
$$;

-- Undoes a route import, all or nothing (a function runs inside the
-- caller's transaction or as one statement).
-- The import's manifests are those it created (also the ones that placed no
-- order) and, for imports recorded before manifests carried their import,
-- those its orders were put on. It refuses when one of them has started
-- loading, was invoiced or holds orders the import did not place: the return
-- record then keeps the reasons in INCONSISTENCIAS and nothing else changes.
-- Otherwise the orders go back to the sent list and the manifests' trip
-- expenses, inconsistencies, route-order links, the manifests and the record
-- go. An order's monitoring route is cleared only when this import wrote it
-- (the monitoring variant of the PathFind file keeps it on the route-order
-- link and the order still holds it).
CREATE OR REPLACE FUNCTION NORVA_VEN.PKG_ROMANEIO_DESFAZER_ROTEIRIZADOS(P_ID_RETORNO_ROTEIRIZADOR NUMERIC)
RETURNS VOID LANGUAGE plpgsql AS $$
DECLARE
    V_ID BIGINT := CASE WHEN P_ID_RETORNO_ROTEIRIZADOR = TRUNC(P_ID_RETORNO_ROTEIRIZADOR)
                        THEN P_ID_RETORNO_ROTEIRIZADOR END;
    V_EMPRESA NORVA_VEN.RETORNO_ROTEIRIZADOR.CODIGO_EMPRESA%TYPE;
    V_DATA NORVA_VEN.RETORNO_ROTEIRIZADOR.DATA_IMPORTACAO%TYPE;
    V_ROMANEIOS BIGINT[];
    V_ROMANEIO BIGINT;
    V_CARREGANDO VARCHAR;
    V_FATURADOS VARCHAR;
    V_ALHEIOS VARCHAR;
    V_MOTIVOS VARCHAR;
    V_ABAIXO BIGINT;
    V_ACIMA BIGINT;
BEGIN
    -- The row lock makes a second undo of the same import wait for this one.
    SELECT R.CODIGO_EMPRESA, R.DATA_IMPORTACAO
      INTO V_EMPRESA, V_DATA
      FROM NORVA_VEN.RETORNO_ROTEIRIZADOR R
     WHERE R.ID_RETORNO_ROTEIRIZADOR = V_ID
       FOR UPDATE;
    IF NOT FOUND THEN
        RAISE EXCEPTION 'ORA-20001: Retorno do roteirizador % não encontrado.',
            COALESCE(CAST(P_ID_RETORNO_ROTEIRIZADOR AS TEXT), '');
    END IF;

    V_ROMANEIOS := ARRAY(
        SELECT CAST(X.M AS BIGINT)
          FROM (SELECT R.SEQUENCIAL_ROMANEIO AS M
                  FROM NORVA_VEN.ROMANEIO R
                 WHERE R.ID_RETORNO_ROTEIRIZADOR = V_ID
                UNION
                SELECT P.SEQUENCIAL_ROMANEIO
                  FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                  JOIN NORVA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO
                 WHERE L.ID_RETORNO_ROTEIRIZADOR = V_ID
                   AND P.SEQUENCIAL_ROMANEIO IS NOT NULL) X
         ORDER BY 1);

    SELECT STRING_AGG(CAST(X.M AS TEXT), ', ' ORDER BY X.M)
      INTO V_CARREGANDO
      FROM UNNEST(V_ROMANEIOS) AS X(M)
     WHERE EXISTS (SELECT 1
                     FROM NORVA_VEN.PEDIDO P
                     JOIN NORVA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                     JOIN NORVA_VEN.ITEM_PEDIDO_LOTE L ON L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO
                    WHERE P.SEQUENCIAL_ROMANEIO = X.M);
    SELECT STRING_AGG(CAST(X.M AS TEXT), ', ' ORDER BY X.M)
      INTO V_FATURADOS
      FROM UNNEST(V_ROMANEIOS) AS X(M)
     WHERE EXISTS (SELECT 1
                     FROM NORVA_MAT.NOTA_SAIDA N
                    WHERE COALESCE(NULLIF(N.SITUACAO, ''), 'A') <> 'C'
                      AND (N.SEQUENCIAL_ROMANEIO = X.M
                           OR N.SEQUENCIAL_PEDIDO IN (SELECT P.SEQUENCIAL_PEDIDO FROM NORVA_VEN.PEDIDO P
                                                       WHERE P.SEQUENCIAL_ROMANEIO = X.M)));
    -- Orders of other imports, or put on the manifest by hand, would lose
    -- their manifest with it.
    SELECT STRING_AGG(CAST(X.M AS TEXT), ', ' ORDER BY X.M)
      INTO V_ALHEIOS
      FROM UNNEST(V_ROMANEIOS) AS X(M)
     WHERE EXISTS (SELECT 1
                     FROM NORVA_VEN.PEDIDO P
                    WHERE P.SEQUENCIAL_ROMANEIO = X.M
                      AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                                       WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO
                                         AND L.ID_RETORNO_ROTEIRIZADOR = V_ID));

    V_MOTIVOS := CONCAT_WS(E'\r\n',
        'Romaneio(s) ' || V_CARREGANDO || ' com o carregamento já iniciado.',
        'Romaneio(s) ' || V_FATURADOS || ' já faturado(s).',
        'Romaneio(s) ' || V_ALHEIOS || ' com pedidos que não pertencem a esta importação.');
    IF V_MOTIVOS <> '' THEN
        UPDATE NORVA_VEN.RETORNO_ROTEIRIZADOR
           SET INCONSISTENCIAS = 'A rota não pode ser desfeita:' || E'\r\n' || V_MOTIVOS
         WHERE ID_RETORNO_ROTEIRIZADOR = V_ID;
        RETURN;
    END IF;

    FOREACH V_ROMANEIO IN ARRAY V_ROMANEIOS LOOP
        UPDATE NORVA_VEN.PEDIDO P
           SET ROTA_MONITORAMENTO_ID = NULL, ROTA_MONITORAMENTO_CODIGO = NULL, ROTA_MONITORAMENTO_POI = NULL
         WHERE P.SEQUENCIAL_ROMANEIO = V_ROMANEIO
           AND EXISTS (SELECT 1 FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L
                        WHERE L.ID_RETORNO_ROTEIRIZADOR = V_ID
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
    -- Visilog route without a plate, a route whose every stop was refused)
    -- name a manifest number that no longer exists. Nothing in them names the
    -- import: they are the company's rows of the import's day whose number
    -- names no manifest and lies between the manifests of the company's
    -- imports before and after this one.
    SELECT MAX(R.SEQUENCIAL_ROMANEIO)
      INTO V_ABAIXO
      FROM NORVA_VEN.ROMANEIO R
      JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR T ON T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR
     WHERE T.CODIGO_EMPRESA = V_EMPRESA AND T.ID_RETORNO_ROTEIRIZADOR < V_ID;
    SELECT MIN(R.SEQUENCIAL_ROMANEIO)
      INTO V_ACIMA
      FROM NORVA_VEN.ROMANEIO R
      JOIN NORVA_VEN.RETORNO_ROTEIRIZADOR T ON T.ID_RETORNO_ROTEIRIZADOR = R.ID_RETORNO_ROTEIRIZADOR
     WHERE T.CODIGO_EMPRESA = V_EMPRESA AND T.ID_RETORNO_ROTEIRIZADOR > V_ID;
    DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS I
     WHERE I.CODIGO_EMPRESA = V_EMPRESA
       AND DATE_TRUNC('day', I.DATA_IMPORTACAO) = DATE_TRUNC('day', V_DATA)
       AND I.SEQUENCIAL_ROMANEIO IS NOT NULL
       AND (V_ABAIXO IS NULL OR I.SEQUENCIAL_ROMANEIO > V_ABAIXO)
       AND (V_ACIMA IS NULL OR I.SEQUENCIAL_ROMANEIO < V_ACIMA)
       AND NOT EXISTS (SELECT 1 FROM NORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = I.SEQUENCIAL_ROMANEIO);

    DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = V_ID;
    DELETE FROM NORVA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = V_ID;
END
$$;

-- A vehicle's description: its own, else its plate and its model's
-- ("plate - model"); null for an unknown vehicle.
CREATE OR REPLACE FUNCTION NORVA_FRO.DESCRICAO_EQUIPAMENTO(P_CODIGO_EQUIPAMENTO NUMERIC) RETURNS VARCHAR
LANGUAGE plpgsql STABLE AS $$
DECLARE
    V_EQUIPAMENTO BIGINT := CASE WHEN P_CODIGO_EQUIPAMENTO = TRUNC(P_CODIGO_EQUIPAMENTO) THEN P_CODIGO_EQUIPAMENTO END;
    V_DESCRICAO VARCHAR;
    V_PLACA VARCHAR;
    V_MODELO VARCHAR;
BEGIN
    IF V_EQUIPAMENTO IS NULL THEN
        RETURN NULL;
    END IF;
    SELECT NULLIF(E.DESCRICAO, ''), NULLIF(E.NUMERO_PLACA, ''), NULLIF(M.DESCRICAO, '')
      INTO V_DESCRICAO, V_PLACA, V_MODELO
      FROM NORVA_FRO.EQUIPAMENTO E
      LEFT JOIN NORVA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO
     WHERE E.CODIGO_EQUIPAMENTO = V_EQUIPAMENTO;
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
END
$$;
