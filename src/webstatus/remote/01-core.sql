-- The web-status database KVT_WSP: companies, the update right, login
-- sessions, the cycle log, the web-entered jobs and the calls the web
-- status window makes. Loaded into an empty database by a superuser; the
-- login role "KVT_WSP_User" must exist. The mirror tables of the uploaded
-- tables and their upload functions follow in 02-mirror.sql.
--
-- The login role owns nothing and may only execute the calls: every call
-- runs with its owner's rights on a fixed search path.
--
-- One database serves one office: wsp.office names its company code (set
-- once when the database is made), and every call refuses any other code,
-- so that one office's password never reaches another office's rows.

CREATE SCHEMA wsp;
CREATE SCHEMA mirror;

CREATE TABLE wsp.office (
    only_row boolean PRIMARY KEY DEFAULT true CHECK (only_row),
    tvncode  varchar(3) NOT NULL
);

-- True for the office's own code; any other code raises. The refusal is
-- the same for every other code, so it tells nothing about which exist.
CREATE FUNCTION wsp.require_office(code varchar) RETURNS boolean
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
BEGIN
    IF code IS NULL OR NOT EXISTS (SELECT 1 FROM office WHERE tvncode = code) THEN
        RAISE EXCEPTION 'This web-status database does not serve that company code'
            USING ERRCODE = 'insufficient_privilege';
    END IF;
    RETURN true;
END $$;

-- Serial numbers sent as a comma-separated list.
CREATE FUNCTION wsp.serial_list(list varchar) RETURNS integer[]
LANGUAGE sql IMMUTABLE AS $$
    SELECT coalesce(string_to_array(nullif(btrim(list), ''), ',')::integer[], '{}')
$$;

-- One row per company (owner code) that may use web status.
CREATE TABLE wsp.company (
    tvncode              varchar(3) PRIMARY KEY,
    enabled              boolean NOT NULL DEFAULT true,
    -- Pause the server asks for between two cycles, and the most rows a
    -- table may send in one cycle.
    next_cycle_seconds   integer NOT NULL DEFAULT 60,
    max_cycle_records    integer NOT NULL DEFAULT 100,
    -- An update right with no cycle for this long passes to the next
    -- workstation that logs in.
    update_lapse_seconds integer NOT NULL DEFAULT 900
);

-- The one workstation per company that may run updates. update_token is
-- Null while nobody holds the right; machine and user stay as those of the
-- last updates.
CREATE TABLE wsp.update_right (
    tvncode       varchar(3) PRIMARY KEY REFERENCES wsp.company,
    update_token  uuid,
    machine_name  varchar(20),
    user_name     varchar(20),
    last_activity timestamptz
);

CREATE TABLE wsp.login_session (
    login_token   uuid PRIMARY KEY,
    tvncode       varchar(3) NOT NULL,
    machine_name  varchar(20),
    user_name     varchar(20),
    logged_in_at  timestamptz NOT NULL DEFAULT now(),
    logged_out_at timestamptz
);

CREATE TABLE wsp.cycle_log (
    id                bigserial PRIMARY KEY,
    tvncode           varchar(3) NOT NULL,
    update_token      uuid,
    begun_at          timestamptz NOT NULL DEFAULT now(),
    ended_at          timestamptz,
    upload_seconds    real,
    upload_records    integer,
    all_tables_done   boolean,
    download_seconds  real,
    download_records  integer
);
CREATE INDEX cycle_log_company ON wsp.cycle_log (tvncode, id);

-- The uploaded tables and the column by which each is tracked.
CREATE TABLE wsp.upload_table (
    table_name text PRIMARY KEY,
    key_column text NOT NULL
);

-- Jobs entered by clients on the web, and their stops. The web side writes
-- a job and its stops in one transaction. received_at is set when the
-- office confirms it has stored the row (or, with skipped, that it cannot
-- store the job and has set it aside); until then the row is handed out
-- at every download, whatever order the web side committed it in.
CREATE TABLE wsp.web_job (
    serial_number      serial PRIMARY KEY,
    tvncode            varchar(3) NOT NULL,
    client_number      integer,
    requestor          varchar(20),
    date_time_received timestamp,
    release_date_time  timestamp,
    reference          varchar(25),
    special_inst       varchar(250),
    priority_number    integer,
    received_at        timestamptz,
    skipped            boolean NOT NULL DEFAULT false
);
CREATE INDEX web_job_company ON wsp.web_job (tvncode, serial_number);
CREATE INDEX web_job_pending ON wsp.web_job (tvncode, serial_number) WHERE received_at IS NULL;

CREATE TABLE wsp.web_job_stop (
    serial_number       serial PRIMARY KEY,
    external_job_number integer NOT NULL REFERENCES wsp.web_job,
    destination_id      integer,
    full_name           varchar(30),
    addr1               varchar(40),
    addr2               varchar(40),
    city                varchar(20),
    state               varchar(2),
    zip                 varchar(10),
    phone               varchar(14),
    sort_order          smallint,
    received_at         timestamptz
);
CREATE INDEX web_job_stop_job ON wsp.web_job_stop (external_job_number);
CREATE INDEX web_job_stop_pending ON wsp.web_job_stop (serial_number) WHERE received_at IS NULL;

-- ---- Login and logout ------------------------------------------------------

CREATE FUNCTION public."Login"(
    "TVNCode" varchar, "MachineName" varchar, "UserName" varchar,
    "LoginTokenInput" uuid, OUT "LoginTokenOutput" uuid,
    "UpdateTokenInput" uuid, OUT "UpdateTokenOutput" uuid,
    OUT "LastUpdatesMachineName" varchar, OUT "LastUpdatesUserName" varchar,
    OUT "WSPEnabled" boolean, OUT "LoginSuccessful" boolean, OUT "StatusMsg" varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
DECLARE
    c wsp.company;
    r wsp.update_right;
BEGIN
    "LoginSuccessful" := false;
    "WSPEnabled" := false;
    SELECT * INTO c FROM company
     WHERE tvncode = "TVNCode" AND tvncode = (SELECT tvncode FROM office);
    IF NOT FOUND THEN
        "StatusMsg" := 'Unknown company code';
        RETURN;
    END IF;
    -- A workstation's new session replaces the one it presents.
    UPDATE login_session SET logged_out_at = now()
     WHERE login_token = "LoginTokenInput" AND logged_out_at IS NULL;
    "LoginTokenOutput" := gen_random_uuid();
    INSERT INTO login_session (login_token, tvncode, machine_name, user_name)
    VALUES ("LoginTokenOutput", "TVNCode", left("MachineName", 20), left("UserName", 20));
    "LoginSuccessful" := true;
    "WSPEnabled" := c.enabled;
    IF NOT c.enabled THEN
        "StatusMsg" := 'Web status not enabled';
        RETURN;
    END IF;

    INSERT INTO update_right (tvncode) VALUES ("TVNCode") ON CONFLICT DO NOTHING;
    SELECT * INTO r FROM update_right WHERE tvncode = "TVNCode" FOR UPDATE;
    -- The workstation that holds the right (same machine, same user) takes
    -- it again at once, e.g. after the program was ended in mid-cycle.
    IF r.update_token IS NULL
       OR r.update_token = "UpdateTokenInput"
       OR (lower(r.machine_name) = lower(left("MachineName", 20))
           AND lower(r.user_name) = lower(left("UserName", 20)))
       OR r.last_activity IS NULL
       OR r.last_activity < now() - make_interval(secs => c.update_lapse_seconds) THEN
        IF r.update_token IS NOT NULL AND r.update_token = "UpdateTokenInput" THEN
            "UpdateTokenOutput" := r.update_token;
        ELSE
            "UpdateTokenOutput" := gen_random_uuid();
        END IF;
        UPDATE update_right
           SET update_token = "UpdateTokenOutput", machine_name = left("MachineName", 20),
               user_name = left("UserName", 20), last_activity = now()
         WHERE tvncode = "TVNCode";
        "LastUpdatesMachineName" := left("MachineName", 20);
        "LastUpdatesUserName" := left("UserName", 20);
        "StatusMsg" := 'Update right granted';
    ELSE
        "LastUpdatesMachineName" := r.machine_name;
        "LastUpdatesUserName" := r.user_name;
        "StatusMsg" := 'Updates run on another workstation';
    END IF;
END $$;

CREATE FUNCTION public."Logout"(
    "TVNCode" varchar, "LoginToken" uuid, "UpdateToken" uuid,
    OUT "LogoutSuccessful" boolean, OUT "StatusMsg" varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
BEGIN
    PERFORM wsp.require_office("TVNCode");
    UPDATE login_session SET logged_out_at = now()
     WHERE login_token = "LoginToken" AND tvncode = "TVNCode" AND logged_out_at IS NULL;
    "LogoutSuccessful" := FOUND;
    "StatusMsg" := CASE WHEN FOUND THEN 'Logged out' ELSE 'No such session' END;
    -- The update right is given back; machine and user stay as the last.
    UPDATE update_right SET update_token = NULL, last_activity = now()
     WHERE tvncode = "TVNCode" AND update_token = "UpdateToken";
END $$;

-- ---- The update cycle ------------------------------------------------------

CREATE FUNCTION public."UpdateCycleBegin"(
    "TVNCode" varchar, "UpdateToken" uuid,
    OUT "PermissionGranted" boolean, OUT "StatusMsg" varchar)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
DECLARE
    c wsp.company;
BEGIN
    PERFORM wsp.require_office("TVNCode");
    "PermissionGranted" := false;
    SELECT * INTO c FROM company WHERE tvncode = "TVNCode";
    IF NOT FOUND OR NOT c.enabled THEN
        "StatusMsg" := 'Web status not enabled';
        RETURN;
    END IF;
    UPDATE update_right SET last_activity = now()
     WHERE tvncode = "TVNCode" AND update_token = "UpdateToken";
    IF NOT FOUND THEN
        "StatusMsg" := 'Update right not held';
        RETURN;
    END IF;
    INSERT INTO cycle_log (tvncode, update_token) VALUES ("TVNCode", "UpdateToken");
    "PermissionGranted" := true;
    "StatusMsg" := 'Cycle granted';
END $$;

CREATE FUNCTION public."UpdateCycleEnd"(
    "TVNCode" varchar, "UploadCycleDuration" real, "UploadRecordCount" integer,
    "AllTablesDone" boolean, "DownloadCycleDuration" real, "DownloadRecordCount" integer,
    OUT "NextCycleSeconds" integer, OUT "MaxCycleRecords" integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
DECLARE
    c wsp.company;
    last_id bigint;
BEGIN
    PERFORM wsp.require_office("TVNCode");
    SELECT max(id) INTO last_id FROM cycle_log WHERE tvncode = "TVNCode" AND ended_at IS NULL;
    UPDATE cycle_log
       SET ended_at = now(), upload_seconds = "UploadCycleDuration",
           upload_records = "UploadRecordCount", all_tables_done = "AllTablesDone",
           download_seconds = "DownloadCycleDuration", download_records = "DownloadRecordCount"
     WHERE id = last_id;
    UPDATE update_right SET last_activity = now()
     WHERE tvncode = "TVNCode" AND update_token IS NOT NULL;
    SELECT * INTO c FROM company WHERE tvncode = "TVNCode";
    IF NOT FOUND THEN
        "NextCycleSeconds" := 300;
        "MaxCycleRecords" := 100;
        RETURN;
    END IF;
    "NextCycleSeconds" := c.next_cycle_seconds;
    "MaxCycleRecords" := c.max_cycle_records;
END $$;

-- ---- The queries of the upload and the download ----------------------------

-- Per uploaded table: the highest and lowest key the server holds for the
-- company (Null when it holds none). Each is one index lookup.
CREATE FUNCTION public."GetChangeNumberRanges"("TVNCode" varchar)
RETURNS TABLE ("TableName" text, "maxChangeNumber" integer, "minChangeNumber" integer)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
DECLARE
    t wsp.upload_table;
BEGIN
    PERFORM wsp.require_office("TVNCode");
    FOR t IN SELECT * FROM upload_table ORDER BY table_name LOOP
        "TableName" := t.table_name;
        EXECUTE format('SELECT max(%1$I), min(%1$I) FROM mirror.%2$I WHERE "R_TVNCode" = $1',
                       t.key_column, t.table_name)
            INTO "maxChangeNumber", "minChangeNumber" USING "TVNCode";
        RETURN NEXT;
    END LOOP;
END $$;

-- The highest keys the server holds for one table, highest first, in a
-- column named as the client reads it: recordNumber for Version, else
-- ChangeNumber.
CREATE FUNCTION public."GetHighestChangeNumbers"("TVNCode" varchar, "TableName" varchar)
RETURNS SETOF refcursor
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
DECLARE
    t wsp.upload_table;
    cur refcursor;
BEGIN
    PERFORM wsp.require_office("TVNCode");
    SELECT * INTO t FROM upload_table WHERE table_name = "TableName";
    IF NOT FOUND THEN
        RAISE EXCEPTION 'Unknown table %', "TableName";
    END IF;
    OPEN cur FOR EXECUTE format(
        'SELECT %1$I AS %3$I FROM mirror.%2$I WHERE "R_TVNCode" = $1 ORDER BY %1$I DESC LIMIT 200',
        t.key_column, t.table_name,
        CASE WHEN t.table_name = 'Version' THEN 'recordNumber' ELSE 'ChangeNumber' END)
        USING "TVNCode";
    RETURN NEXT cur;
END $$;

-- Two result sets: every web job of the company not yet received, then
-- the stops not yet received (those of these jobs, and any written after
-- their job came down). LastSerial is the highest job the office holds; it
-- no longer limits what is returned, as the web side may commit a lower
-- serial number after a higher one.
CREATE FUNCTION public."GetExternalJobs"("TVNCode" varchar, "LastSerial" integer)
RETURNS SETOF refcursor
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
DECLARE
    jobs refcursor;
    stops refcursor;
BEGIN
    PERFORM wsp.require_office("TVNCode");
    OPEN jobs FOR
        SELECT j.serial_number AS "serialNumber", j.client_number AS "clientNumber",
               j.requestor AS "Requestor", j.date_time_received AS "dateTimeReceived",
               j.release_date_time AS "releaseDateTime", j.reference AS "reference",
               j.special_inst AS "specialInst", j.priority_number AS "priorityNumber"
          FROM web_job j
         WHERE j.tvncode = "TVNCode" AND j.received_at IS NULL
         ORDER BY j.serial_number;
    RETURN NEXT jobs;
    OPEN stops FOR
        SELECT s.serial_number AS "serialNumber", s.external_job_number AS "externalJobNumber",
               s.destination_id AS "destinationID", s.full_name AS "fullName",
               s.addr1 AS "addr1", s.addr2 AS "addr2", s.city AS "city", s.state AS "state",
               s.zip AS "zip", s.phone AS "phone", s.sort_order AS "sortOrder"
          FROM web_job_stop s JOIN web_job j ON j.serial_number = s.external_job_number
         WHERE j.tvncode = "TVNCode" AND NOT j.skipped AND s.received_at IS NULL
         ORDER BY s.serial_number;
    RETURN NEXT stops;
END $$;

-- The office has stored these jobs and stops, or set these jobs aside as
-- unreadable (their stops with them): none of them is handed out again.
CREATE FUNCTION public."ConfirmExternalJobs"(
    "TVNCode" varchar, "JobSerials" varchar, "SkippedJobSerials" varchar,
    "StopSerials" varchar, OUT "ConfirmedCount" integer)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = wsp, pg_temp AS $$
DECLARE
    n integer;
BEGIN
    PERFORM wsp.require_office("TVNCode");
    UPDATE web_job SET received_at = now()
     WHERE tvncode = "TVNCode" AND received_at IS NULL
       AND serial_number = ANY (wsp.serial_list("JobSerials"));
    GET DIAGNOSTICS "ConfirmedCount" = ROW_COUNT;
    UPDATE web_job SET received_at = now(), skipped = true
     WHERE tvncode = "TVNCode" AND received_at IS NULL
       AND serial_number = ANY (wsp.serial_list("SkippedJobSerials"));
    GET DIAGNOSTICS n = ROW_COUNT;
    "ConfirmedCount" := "ConfirmedCount" + n;
    UPDATE web_job_stop s SET received_at = now()
      FROM web_job j
     WHERE j.serial_number = s.external_job_number AND j.tvncode = "TVNCode"
       AND s.received_at IS NULL AND s.serial_number = ANY (wsp.serial_list("StopSerials"));
    GET DIAGNOSTICS n = ROW_COUNT;
    "ConfirmedCount" := "ConfirmedCount" + n;
END $$;

REVOKE ALL ON SCHEMA wsp, mirror FROM PUBLIC;
REVOKE EXECUTE ON ALL FUNCTIONS IN SCHEMA public, wsp FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."Login", public."Logout", public."UpdateCycleBegin",
    public."UpdateCycleEnd", public."GetChangeNumberRanges", public."GetHighestChangeNumbers",
    public."GetExternalJobs", public."ConfirmExternalJobs" TO "KVT_WSP_User";
