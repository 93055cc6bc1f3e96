-- The mirror tables of the uploaded tables, their upload procedures and
-- the list of uploaded tables. Generated from the schema definition:
-- run the web status tests with QV_WRITE_REMOTE_SQL=1 to rewrite it.

CREATE TABLE mirror."Client" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "FirmName" varchar(40),
    "Addr1" varchar(40),
    "Addr2" varchar(40),
    "City" varchar(20),
    "State" varchar(2),
    "Zip" varchar(10),
    "Phone" varchar(14),
    "Fax" varchar(14),
    "Contact" varchar(20),
    "IsWeekPay" integer,
    "IsDiscountAmt" integer,
    "IsRefRequired" integer,
    "IsSortByRef" integer,
    "IsDiscountRate" integer,
    "IsDatesOnInvoice" integer,
    "IsPageInvWhenRefChanges" integer,
    "IsAcceptedSigRequired" integer,
    "IsCODOnly" integer,
    "IsDiscountRunOnly" integer,
    "Discount" integer,
    "DriverAdjust" integer,
    "ChangeNumber" integer,
    "EmailAddress" varchar(50),
    "IsEmailOnJobDone" integer,
    "WSPLoginName" varchar(20),
    "WSPPassword" varchar(20),
    "IsAcceptedByOnInvoice" integer,
    "IsWebStatusPermitted" integer,
    "IsOnlineOrderEntryPermitted" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "Client_ChangeNumber" ON mirror."Client" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadClient"("R_TVNCode" character varying, "SerialNumber" integer, "FirmName" character varying, "Addr1" character varying, "Addr2" character varying, "City" character varying, "State" character varying, "Zip" character varying, "Phone" character varying, "Fax" character varying, "Contact" character varying, "IsWeekPay" integer, "IsDiscountAmt" integer, "IsRefRequired" integer, "IsSortByRef" integer, "IsDiscountRate" integer, "IsDatesOnInvoice" integer, "IsPageInvWhenRefChanges" integer, "IsAcceptedSigRequired" integer, "IsCODOnly" integer, "IsDiscountRunOnly" integer, "Discount" integer, "DriverAdjust" integer, "ChangeNumber" integer, "EmailAddress" character varying, "IsEmailOnJobDone" integer, "WSPLoginName" character varying, "WSPPassword" character varying, "IsAcceptedByOnInvoice" integer, "IsWebStatusPermitted" integer, "IsOnlineOrderEntryPermitted" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Client" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24, $25, $26, $27, $28, $29, $30, $31 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "FirmName" = EXCLUDED."FirmName", "Addr1" = EXCLUDED."Addr1", "Addr2" = EXCLUDED."Addr2", "City" = EXCLUDED."City", "State" = EXCLUDED."State", "Zip" = EXCLUDED."Zip", "Phone" = EXCLUDED."Phone", "Fax" = EXCLUDED."Fax", "Contact" = EXCLUDED."Contact", "IsWeekPay" = EXCLUDED."IsWeekPay", "IsDiscountAmt" = EXCLUDED."IsDiscountAmt", "IsRefRequired" = EXCLUDED."IsRefRequired", "IsSortByRef" = EXCLUDED."IsSortByRef", "IsDiscountRate" = EXCLUDED."IsDiscountRate", "IsDatesOnInvoice" = EXCLUDED."IsDatesOnInvoice", "IsPageInvWhenRefChanges" = EXCLUDED."IsPageInvWhenRefChanges", "IsAcceptedSigRequired" = EXCLUDED."IsAcceptedSigRequired", "IsCODOnly" = EXCLUDED."IsCODOnly", "IsDiscountRunOnly" = EXCLUDED."IsDiscountRunOnly", "Discount" = EXCLUDED."Discount", "DriverAdjust" = EXCLUDED."DriverAdjust", "ChangeNumber" = EXCLUDED."ChangeNumber", "EmailAddress" = EXCLUDED."EmailAddress", "IsEmailOnJobDone" = EXCLUDED."IsEmailOnJobDone", "WSPLoginName" = EXCLUDED."WSPLoginName", "WSPPassword" = EXCLUDED."WSPPassword", "IsAcceptedByOnInvoice" = EXCLUDED."IsAcceptedByOnInvoice", "IsWebStatusPermitted" = EXCLUDED."IsWebStatusPermitted", "IsOnlineOrderEntryPermitted" = EXCLUDED."IsOnlineOrderEntryPermitted";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadClient" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadClient" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Client', 'ChangeNumber');

CREATE TABLE mirror."Default" (
    "R_TVNCode" varchar(3) NOT NULL,
    "Keyword" varchar(10),
    "Index" integer,
    "Text" text,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "Default_ChangeNumber" ON mirror."Default" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadDefault"("R_TVNCode" character varying, "Keyword" character varying, "Index" integer, "Text" character varying, "SerialNumber" integer, "ChangeNumber" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Default" SELECT $1, $2, $3, $4, $5, $6 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "Keyword" = EXCLUDED."Keyword", "Index" = EXCLUDED."Index", "Text" = EXCLUDED."Text", "ChangeNumber" = EXCLUDED."ChangeNumber";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadDefault" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadDefault" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Default', 'ChangeNumber');

CREATE TABLE mirror."OwnerDat" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "IndvName" varchar(30),
    "FirmName" varchar(40),
    "Addr1" varchar(40),
    "Addr2" varchar(40),
    "City" varchar(20),
    "State" varchar(2),
    "Zip" varchar(10),
    "Phone" varchar(10),
    "Fax" varchar(10),
    "CreateDate" timestamp,
    "TaxNum" varchar(20),
    "TVNCode" varchar(3),
    "ChangeNumber" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "OwnerDat_ChangeNumber" ON mirror."OwnerDat" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadOwnerDat"("R_TVNCode" character varying, "SerialNumber" integer, "IndvName" character varying, "FirmName" character varying, "Addr1" character varying, "Addr2" character varying, "City" character varying, "State" character varying, "Zip" character varying, "Phone" character varying, "Fax" character varying, "CreateDate" timestamp without time zone, "TaxNum" character varying, "TVNCode" character varying, "ChangeNumber" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."OwnerDat" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "IndvName" = EXCLUDED."IndvName", "FirmName" = EXCLUDED."FirmName", "Addr1" = EXCLUDED."Addr1", "Addr2" = EXCLUDED."Addr2", "City" = EXCLUDED."City", "State" = EXCLUDED."State", "Zip" = EXCLUDED."Zip", "Phone" = EXCLUDED."Phone", "Fax" = EXCLUDED."Fax", "CreateDate" = EXCLUDED."CreateDate", "TaxNum" = EXCLUDED."TaxNum", "TVNCode" = EXCLUDED."TVNCode", "ChangeNumber" = EXCLUDED."ChangeNumber";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadOwnerDat" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadOwnerDat" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('OwnerDat', 'ChangeNumber');

CREATE TABLE mirror."Version" (
    "R_TVNCode" varchar(3) NOT NULL,
    "VersionNum" varchar(10),
    "CurrentDate" timestamp,
    "RecordNumber" integer NOT NULL,
    PRIMARY KEY ("R_TVNCode", "RecordNumber")
);
CREATE INDEX "Version_RecordNumber" ON mirror."Version" ("R_TVNCode", "RecordNumber");
CREATE FUNCTION public."UploadVersion"("R_TVNCode" character varying, "VersionNum" character varying, "CurrentDate" timestamp without time zone, "RecordNumber" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Version" SELECT $1, $2, $3, $4 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "RecordNumber") DO UPDATE SET "VersionNum" = EXCLUDED."VersionNum", "CurrentDate" = EXCLUDED."CurrentDate";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadVersion" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadVersion" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Version', 'RecordNumber');

CREATE TABLE mirror."Destination" (
    "R_TVNCode" varchar(3) NOT NULL,
    "Active" integer,
    "SerialNumber" integer,
    "Sequence" integer,
    "IDSequence" integer NOT NULL,
    "FullName" varchar(30),
    "Lookup" varchar(25),
    "Addr1" varchar(40),
    "Addr2" varchar(40),
    "City" varchar(20),
    "State" varchar(2),
    "Zip" varchar(10),
    "Phone" varchar(14),
    "Zone" varchar(10),
    "IsClient" integer,
    "ChangeNumber" integer,
    "ZoneNumber" integer,
    PRIMARY KEY ("R_TVNCode", "IDSequence")
);
CREATE INDEX "Destination_ChangeNumber" ON mirror."Destination" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadDestination"("R_TVNCode" character varying, "Active" integer, "SerialNumber" integer, "Sequence" integer, "IDSequence" integer, "FullName" character varying, "Lookup" character varying, "Addr1" character varying, "Addr2" character varying, "City" character varying, "State" character varying, "Zip" character varying, "Phone" character varying, "Zone" character varying, "IsClient" integer, "ChangeNumber" integer, "ZoneNumber" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Destination" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "IDSequence") DO UPDATE SET "Active" = EXCLUDED."Active", "SerialNumber" = EXCLUDED."SerialNumber", "Sequence" = EXCLUDED."Sequence", "FullName" = EXCLUDED."FullName", "Lookup" = EXCLUDED."Lookup", "Addr1" = EXCLUDED."Addr1", "Addr2" = EXCLUDED."Addr2", "City" = EXCLUDED."City", "State" = EXCLUDED."State", "Zip" = EXCLUDED."Zip", "Phone" = EXCLUDED."Phone", "Zone" = EXCLUDED."Zone", "IsClient" = EXCLUDED."IsClient", "ChangeNumber" = EXCLUDED."ChangeNumber", "ZoneNumber" = EXCLUDED."ZoneNumber";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadDestination" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadDestination" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Destination', 'ChangeNumber');

CREATE TABLE mirror."Driver" (
    "R_TVNCode" varchar(3) NOT NULL,
    "DriverCode" varchar(3),
    "DriverName" varchar(30),
    "Addr1" varchar(40),
    "Addr2" varchar(40),
    "City" varchar(20),
    "State" varchar(2),
    "Zip" varchar(10),
    "Phone" varchar(10),
    "Pager" varchar(10),
    "Active" integer,
    "Available" integer,
    "Rate" integer,
    "ChangeNumber" integer,
    "SerialNumber" integer NOT NULL,
    "License" varchar(25),
    "SSN" varchar(15),
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "Driver_ChangeNumber" ON mirror."Driver" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadDriver"("R_TVNCode" character varying, "DriverCode" character varying, "DriverName" character varying, "Addr1" character varying, "Addr2" character varying, "City" character varying, "State" character varying, "Zip" character varying, "Phone" character varying, "Pager" character varying, "Active" integer, "Available" integer, "Rate" integer, "ChangeNumber" integer, "SerialNumber" integer, "License" character varying, "SSN" character varying)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Driver" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "DriverCode" = EXCLUDED."DriverCode", "DriverName" = EXCLUDED."DriverName", "Addr1" = EXCLUDED."Addr1", "Addr2" = EXCLUDED."Addr2", "City" = EXCLUDED."City", "State" = EXCLUDED."State", "Zip" = EXCLUDED."Zip", "Phone" = EXCLUDED."Phone", "Pager" = EXCLUDED."Pager", "Active" = EXCLUDED."Active", "Available" = EXCLUDED."Available", "Rate" = EXCLUDED."Rate", "ChangeNumber" = EXCLUDED."ChangeNumber", "License" = EXCLUDED."License", "SSN" = EXCLUDED."SSN";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadDriver" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadDriver" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Driver', 'ChangeNumber');

CREATE TABLE mirror."DriverRate" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "DriverNumber" integer,
    "SalesItemNumber" integer,
    "RateType" integer,
    "Rate" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "DriverRate_ChangeNumber" ON mirror."DriverRate" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadDriverRate"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "DriverNumber" integer, "SalesItemNumber" integer, "RateType" integer, "Rate" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."DriverRate" SELECT $1, $2, $3, $4, $5, $6, $7 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "DriverNumber" = EXCLUDED."DriverNumber", "SalesItemNumber" = EXCLUDED."SalesItemNumber", "RateType" = EXCLUDED."RateType", "Rate" = EXCLUDED."Rate";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadDriverRate" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadDriverRate" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('DriverRate', 'ChangeNumber');

CREATE TABLE mirror."Invoice" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "DateTimeInvoiced" timestamp,
    "ClientNumber" integer,
    "Total" integer,
    "UnPaid" integer,
    "Pay1Amt" integer,
    "Pay1Date" timestamp,
    "Pay1Chk" varchar(15),
    "Pay2Amt" integer,
    "Pay2Date" timestamp,
    "Pay2Chk" varchar(15),
    "Pay3Amt" integer,
    "Pay3Date" timestamp,
    "Pay3Chk" varchar(15),
    "ChangeNumber" integer,
    "CutOffDate" timestamp,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "Invoice_ChangeNumber" ON mirror."Invoice" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadInvoice"("R_TVNCode" character varying, "SerialNumber" integer, "DateTimeInvoiced" timestamp without time zone, "ClientNumber" integer, "Total" integer, "UnPaid" integer, "Pay1Amt" integer, "Pay1Date" timestamp without time zone, "Pay1Chk" character varying, "Pay2Amt" integer, "Pay2Date" timestamp without time zone, "Pay2Chk" character varying, "Pay3Amt" integer, "Pay3Date" timestamp without time zone, "Pay3Chk" character varying, "ChangeNumber" integer, "CutOffDate" timestamp without time zone)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Invoice" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "DateTimeInvoiced" = EXCLUDED."DateTimeInvoiced", "ClientNumber" = EXCLUDED."ClientNumber", "Total" = EXCLUDED."Total", "UnPaid" = EXCLUDED."UnPaid", "Pay1Amt" = EXCLUDED."Pay1Amt", "Pay1Date" = EXCLUDED."Pay1Date", "Pay1Chk" = EXCLUDED."Pay1Chk", "Pay2Amt" = EXCLUDED."Pay2Amt", "Pay2Date" = EXCLUDED."Pay2Date", "Pay2Chk" = EXCLUDED."Pay2Chk", "Pay3Amt" = EXCLUDED."Pay3Amt", "Pay3Date" = EXCLUDED."Pay3Date", "Pay3Chk" = EXCLUDED."Pay3Chk", "ChangeNumber" = EXCLUDED."ChangeNumber", "CutOffDate" = EXCLUDED."CutOffDate";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadInvoice" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadInvoice" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Invoice', 'ChangeNumber');

CREATE TABLE mirror."Job" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ClientNumber" integer,
    "InvoiceNumber" integer,
    "ChangeNumber" integer,
    "Requestor" varchar(20),
    "CourierNumber" integer,
    "DateTimeReceived" timestamp,
    "DateTimeDispatched" timestamp,
    "DateTimeDropped" timestamp,
    "ReleaseDateTime" timestamp,
    "UnAssigned" integer,
    "UnDone" integer,
    "UnInvoiced" integer,
    "CashOnDelivery" integer,
    "Reference" varchar(25),
    "TotalAmt" integer,
    "CourierFee" integer,
    "SpecialInst" varchar(250),
    "IsSpecialInstructions" integer,
    "PriorityNumber" integer,
    "DTPaged" timestamp,
    "DTAcknowledged" timestamp,
    "ExternalJobNumber" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "Job_ChangeNumber" ON mirror."Job" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadJob"("R_TVNCode" character varying, "SerialNumber" integer, "ClientNumber" integer, "InvoiceNumber" integer, "ChangeNumber" integer, "Requestor" character varying, "CourierNumber" integer, "DateTimeReceived" timestamp without time zone, "DateTimeDispatched" timestamp without time zone, "DateTimeDropped" timestamp without time zone, "ReleaseDateTime" timestamp without time zone, "UnAssigned" integer, "UnDone" integer, "UnInvoiced" integer, "CashOnDelivery" integer, "Reference" character varying, "TotalAmt" integer, "CourierFee" integer, "SpecialInst" character varying, "IsSpecialInstructions" integer, "PriorityNumber" integer, "DTPaged" timestamp without time zone, "DTAcknowledged" timestamp without time zone, "ExternalJobNumber" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Job" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22, $23, $24 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ClientNumber" = EXCLUDED."ClientNumber", "InvoiceNumber" = EXCLUDED."InvoiceNumber", "ChangeNumber" = EXCLUDED."ChangeNumber", "Requestor" = EXCLUDED."Requestor", "CourierNumber" = EXCLUDED."CourierNumber", "DateTimeReceived" = EXCLUDED."DateTimeReceived", "DateTimeDispatched" = EXCLUDED."DateTimeDispatched", "DateTimeDropped" = EXCLUDED."DateTimeDropped", "ReleaseDateTime" = EXCLUDED."ReleaseDateTime", "UnAssigned" = EXCLUDED."UnAssigned", "UnDone" = EXCLUDED."UnDone", "UnInvoiced" = EXCLUDED."UnInvoiced", "CashOnDelivery" = EXCLUDED."CashOnDelivery", "Reference" = EXCLUDED."Reference", "TotalAmt" = EXCLUDED."TotalAmt", "CourierFee" = EXCLUDED."CourierFee", "SpecialInst" = EXCLUDED."SpecialInst", "IsSpecialInstructions" = EXCLUDED."IsSpecialInstructions", "PriorityNumber" = EXCLUDED."PriorityNumber", "DTPaged" = EXCLUDED."DTPaged", "DTAcknowledged" = EXCLUDED."DTAcknowledged", "ExternalJobNumber" = EXCLUDED."ExternalJobNumber";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadJob" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadJob" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Job', 'ChangeNumber');

CREATE TABLE mirror."JobStop" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "JobNumber" integer,
    "DestinationID" integer,
    "DateTimeArrived" timestamp,
    "DateTimeDeparted" timestamp,
    "ContactPerson" varchar(28),
    "SortOrder" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "JobStop_ChangeNumber" ON mirror."JobStop" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadJobStop"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "JobNumber" integer, "DestinationID" integer, "DateTimeArrived" timestamp without time zone, "DateTimeDeparted" timestamp without time zone, "ContactPerson" character varying, "SortOrder" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."JobStop" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "JobNumber" = EXCLUDED."JobNumber", "DestinationID" = EXCLUDED."DestinationID", "DateTimeArrived" = EXCLUDED."DateTimeArrived", "DateTimeDeparted" = EXCLUDED."DateTimeDeparted", "ContactPerson" = EXCLUDED."ContactPerson", "SortOrder" = EXCLUDED."SortOrder";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadJobStop" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadJobStop" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('JobStop', 'ChangeNumber');

CREATE TABLE mirror."JobLineItem" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "JobNumber" integer,
    "SalesItemNumber" integer,
    "Name" varchar(15),
    "Description" varchar(40),
    "PricingMethod" integer,
    "Stop1" integer,
    "Stop2" integer,
    "Rate" integer,
    "Quantity" integer,
    "Amount" integer,
    "IsManualPrice" integer,
    "DriverNumber" integer,
    "DriverRate" integer,
    "DriverRateType" integer,
    "DriverAmt" integer,
    "IsManualDriverAmt" integer,
    "IsTaxable" integer,
    "IsCredit" integer,
    "SortOrder" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "JobLineItem_ChangeNumber" ON mirror."JobLineItem" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadJobLineItem"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "JobNumber" integer, "SalesItemNumber" integer, "Name" character varying, "Description" character varying, "PricingMethod" integer, "Stop1" integer, "Stop2" integer, "Rate" integer, "Quantity" integer, "Amount" integer, "IsManualPrice" integer, "DriverNumber" integer, "DriverRate" integer, "DriverRateType" integer, "DriverAmt" integer, "IsManualDriverAmt" integer, "IsTaxable" integer, "IsCredit" integer, "SortOrder" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."JobLineItem" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17, $18, $19, $20, $21, $22 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "JobNumber" = EXCLUDED."JobNumber", "SalesItemNumber" = EXCLUDED."SalesItemNumber", "Name" = EXCLUDED."Name", "Description" = EXCLUDED."Description", "PricingMethod" = EXCLUDED."PricingMethod", "Stop1" = EXCLUDED."Stop1", "Stop2" = EXCLUDED."Stop2", "Rate" = EXCLUDED."Rate", "Quantity" = EXCLUDED."Quantity", "Amount" = EXCLUDED."Amount", "IsManualPrice" = EXCLUDED."IsManualPrice", "DriverNumber" = EXCLUDED."DriverNumber", "DriverRate" = EXCLUDED."DriverRate", "DriverRateType" = EXCLUDED."DriverRateType", "DriverAmt" = EXCLUDED."DriverAmt", "IsManualDriverAmt" = EXCLUDED."IsManualDriverAmt", "IsTaxable" = EXCLUDED."IsTaxable", "IsCredit" = EXCLUDED."IsCredit", "SortOrder" = EXCLUDED."SortOrder";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadJobLineItem" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadJobLineItem" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('JobLineItem', 'ChangeNumber');

CREATE TABLE mirror."SalesItem" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "Name" varchar(15),
    "Description" varchar(40),
    "IsActive" integer,
    "IsCredit" integer,
    "IsTaxable" integer,
    "PricingMethod" integer,
    "Rate" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "SalesItem_ChangeNumber" ON mirror."SalesItem" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadSalesItem"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "Name" character varying, "Description" character varying, "IsActive" integer, "IsCredit" integer, "IsTaxable" integer, "PricingMethod" integer, "Rate" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."SalesItem" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "Name" = EXCLUDED."Name", "Description" = EXCLUDED."Description", "IsActive" = EXCLUDED."IsActive", "IsCredit" = EXCLUDED."IsCredit", "IsTaxable" = EXCLUDED."IsTaxable", "PricingMethod" = EXCLUDED."PricingMethod", "Rate" = EXCLUDED."Rate";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadSalesItem" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadSalesItem" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('SalesItem', 'ChangeNumber');

CREATE TABLE mirror."ZoneGrid" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "ZoneA" integer,
    "ZoneB" integer,
    "DirSensitive" integer,
    "Active" integer,
    "TravelMinutes" integer,
    "DistanceMiles" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "ZoneGrid_ChangeNumber" ON mirror."ZoneGrid" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadZoneGrid"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "ZoneA" integer, "ZoneB" integer, "DirSensitive" integer, "Active" integer, "TravelMinutes" integer, "DistanceMiles" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."ZoneGrid" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "ZoneA" = EXCLUDED."ZoneA", "ZoneB" = EXCLUDED."ZoneB", "DirSensitive" = EXCLUDED."DirSensitive", "Active" = EXCLUDED."Active", "TravelMinutes" = EXCLUDED."TravelMinutes", "DistanceMiles" = EXCLUDED."DistanceMiles";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadZoneGrid" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadZoneGrid" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('ZoneGrid', 'ChangeNumber');

CREATE TABLE mirror."ZonePriorityPrice" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "ZoneGrid" integer,
    "Priority" integer,
    "PriceLevel" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "ZonePriorityPrice_ChangeNumber" ON mirror."ZonePriorityPrice" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadZonePriorityPrice"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "ZoneGrid" integer, "Priority" integer, "PriceLevel" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."ZonePriorityPrice" SELECT $1, $2, $3, $4, $5, $6 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "ZoneGrid" = EXCLUDED."ZoneGrid", "Priority" = EXCLUDED."Priority", "PriceLevel" = EXCLUDED."PriceLevel";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadZonePriorityPrice" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadZonePriorityPrice" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('ZonePriorityPrice', 'ChangeNumber');

CREATE TABLE mirror."ZoneName" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "Name" varchar(15),
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "ZoneName_ChangeNumber" ON mirror."ZoneName" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadZoneName"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "Name" character varying)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."ZoneName" SELECT $1, $2, $3, $4 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "Name" = EXCLUDED."Name";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadZoneName" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadZoneName" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('ZoneName', 'ChangeNumber');

CREATE TABLE mirror."PriceLevel" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "Price" integer,
    "RTPrice" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "PriceLevel_ChangeNumber" ON mirror."PriceLevel" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadPriceLevel"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "Price" integer, "RTPrice" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."PriceLevel" SELECT $1, $2, $3, $4, $5 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "Price" = EXCLUDED."Price", "RTPrice" = EXCLUDED."RTPrice";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadPriceLevel" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadPriceLevel" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('PriceLevel', 'ChangeNumber');

CREATE TABLE mirror."Priority" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ChangeNumber" integer,
    "Name" varchar(15),
    "Code" varchar(4),
    "ListOrder" integer,
    "RelativeTime" integer,
    "Days" integer,
    "DispatchBy" timestamp,
    "WarnBy" timestamp,
    "DoneBy" timestamp,
    "ConfirmBy" timestamp,
    "Active" integer,
    "WebEnabled" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "Priority_ChangeNumber" ON mirror."Priority" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadPriority"("R_TVNCode" character varying, "SerialNumber" integer, "ChangeNumber" integer, "Name" character varying, "Code" character varying, "ListOrder" integer, "RelativeTime" integer, "Days" integer, "DispatchBy" timestamp without time zone, "WarnBy" timestamp without time zone, "DoneBy" timestamp without time zone, "ConfirmBy" timestamp without time zone, "Active" integer, "WebEnabled" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."Priority" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ChangeNumber" = EXCLUDED."ChangeNumber", "Name" = EXCLUDED."Name", "Code" = EXCLUDED."Code", "ListOrder" = EXCLUDED."ListOrder", "RelativeTime" = EXCLUDED."RelativeTime", "Days" = EXCLUDED."Days", "DispatchBy" = EXCLUDED."DispatchBy", "WarnBy" = EXCLUDED."WarnBy", "DoneBy" = EXCLUDED."DoneBy", "ConfirmBy" = EXCLUDED."ConfirmBy", "Active" = EXCLUDED."Active", "WebEnabled" = EXCLUDED."WebEnabled";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadPriority" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadPriority" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('Priority', 'ChangeNumber');

CREATE TABLE mirror."ScheduledJob" (
    "R_TVNCode" varchar(3) NOT NULL,
    "SerialNumber" integer NOT NULL,
    "ClientNumber" integer,
    "Active" integer,
    "Requestor" varchar(20),
    "ReleaseTime" timestamp,
    "CashOnDelivery" integer,
    "Reference" varchar(25),
    "TotalAmt" integer,
    "DayFlags" integer,
    "WeekFlags" integer,
    "ChangeNumber" integer,
    "IsSpecialInstructions" integer,
    "SpecialInst" varchar(250),
    "PriorityNumber" integer,
    "CourierNumber" integer,
    "CourierFee" integer,
    PRIMARY KEY ("R_TVNCode", "SerialNumber")
);
CREATE INDEX "ScheduledJob_ChangeNumber" ON mirror."ScheduledJob" ("R_TVNCode", "ChangeNumber");
CREATE FUNCTION public."UploadScheduledJob"("R_TVNCode" character varying, "SerialNumber" integer, "ClientNumber" integer, "Active" integer, "Requestor" character varying, "ReleaseTime" timestamp without time zone, "CashOnDelivery" integer, "Reference" character varying, "TotalAmt" integer, "DayFlags" integer, "WeekFlags" integer, "ChangeNumber" integer, "IsSpecialInstructions" integer, "SpecialInst" character varying, "PriorityNumber" integer, "CourierNumber" integer, "CourierFee" integer)
RETURNS void LANGUAGE sql SECURITY DEFINER SET search_path = mirror, pg_temp AS $$
    INSERT INTO mirror."ScheduledJob" SELECT $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14, $15, $16, $17 WHERE wsp.require_office($1)
    ON CONFLICT ("R_TVNCode", "SerialNumber") DO UPDATE SET "ClientNumber" = EXCLUDED."ClientNumber", "Active" = EXCLUDED."Active", "Requestor" = EXCLUDED."Requestor", "ReleaseTime" = EXCLUDED."ReleaseTime", "CashOnDelivery" = EXCLUDED."CashOnDelivery", "Reference" = EXCLUDED."Reference", "TotalAmt" = EXCLUDED."TotalAmt", "DayFlags" = EXCLUDED."DayFlags", "WeekFlags" = EXCLUDED."WeekFlags", "ChangeNumber" = EXCLUDED."ChangeNumber", "IsSpecialInstructions" = EXCLUDED."IsSpecialInstructions", "SpecialInst" = EXCLUDED."SpecialInst", "PriorityNumber" = EXCLUDED."PriorityNumber", "CourierNumber" = EXCLUDED."CourierNumber", "CourierFee" = EXCLUDED."CourierFee";
$$;
REVOKE EXECUTE ON FUNCTION public."UploadScheduledJob" FROM PUBLIC;
GRANT EXECUTE ON FUNCTION public."UploadScheduledJob" TO "KVT_WSP_User";
INSERT INTO wsp.upload_table VALUES ('ScheduledJob', 'ChangeNumber');
