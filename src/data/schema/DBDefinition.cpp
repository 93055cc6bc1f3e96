// The ten data files as plain tables of fields and indexes.
#include "data/schema/DBDefinition.h"

namespace DBDefinition {
void BuildSchemaDefinition(SchemaDefinition &Def)
{
    MSAccessLayerKVT::InitSchemaDefinition(Def, "KVT");
    DefineChgNumsFile(Def);
    DefineClientsFile(Def);
    DefineDefaultsFile(Def);
    DefineDestsFile(Def);
    DefineDriversFile(Def);
    DefineInvoicesFile(Def);
    DefineExternalJobsFile(Def);
    DefineJobsFile(Def);
    DefinePricesFile(Def);
    DefineSchdJobsFile(Def);
}

void DefineChgNumsFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "ChgNums.kv3"); }
void DefineClientsFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "Clients.kv3"); }
void DefineDefaultsFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "Defaults.kv3"); }
void DefineDestsFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "Dests.kv3"); }
void DefineDriversFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "Drivers.kv3"); }
void DefineInvoicesFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "Invoices.kv3"); }
void DefineExternalJobsFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "ExternalJobs.kv3"); }
void DefineJobsFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "Jobs.kv3"); }
void DefinePricesFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "Prices.kv3"); }
void DefineSchdJobsFile(SchemaDefinition &Def) { MSAccessLayerKVT::AddSchemaFile(Def, "SchdJobs.kv3"); }
} // namespace DBDefinition
