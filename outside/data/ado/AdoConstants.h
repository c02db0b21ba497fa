#pragma once

#include <cstdint>

namespace qz::ado {

// ADO's enumerations, by the numbers the suite's code passes and compares.
enum ObjectState { adStateClosed = 0, adStateOpen = 1 };
enum CursorType { adOpenUnspecified = -1, adOpenForwardOnly = 0, adOpenKeyset = 1, adOpenDynamic = 2,
                  adOpenStatic = 3 };
enum LockType { adLockUnspecified = -1, adLockReadOnly = 1, adLockPessimistic = 2, adLockOptimistic = 3,
                adLockBatchOptimistic = 4 };
enum CursorLocation { adUseServer = 2, adUseClient = 3 };
enum IsolationLevel { adXactUnspecified = -1, adXactReadUncommitted = 256, adXactReadCommitted = 4096,
                      adXactRepeatableRead = 65536, adXactSerializable = 1048576 };
enum CommandType { adCmdUnspecified = -1, adCmdText = 1, adCmdTable = 2, adCmdStoredProc = 4,
                   adCmdUnknown = 8 };
enum EditMode { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2 };
enum SchemaEnum { adSchemaColumns = 4, adSchemaTables = 20 };
enum ParameterDirection { adParamInput = 1, adParamOutput = 2, adParamInputOutput = 3 };

enum DataType {
    adEmpty = 0, adSmallInt = 2, adInteger = 3, adSingle = 4, adDouble = 5, adCurrency = 6, adDate = 7,
    adBSTR = 8, adBoolean = 11, adDecimal = 14, adTinyInt = 16, adUnsignedTinyInt = 17, adBigInt = 20,
    adGUID = 72, adBinary = 128, adChar = 129, adWChar = 130, adNumeric = 131, adDBDate = 133,
    adDBTime = 134, adDBTimeStamp = 135, adVarChar = 200, adLongVarChar = 201, adVarWChar = 202,
    adLongVarWChar = 203, adVarBinary = 204, adLongVarBinary = 205
};

// Error numbers raised by the layer itself (ADO's own) and the provider
// numbers a failing statement is reported with.
inline constexpr int32_t adErrNoCurrentRecord = 3021;
inline constexpr int32_t adErrIllegalOperation = 3219;
inline constexpr int32_t adErrFeatureNotAvailable = 3251;
inline constexpr int32_t adErrItemNotFound = 3265;
inline constexpr int32_t adErrObjectClosed = 3704;
inline constexpr int32_t adErrObjectOpen = 3705;
inline constexpr int32_t adErrProviderNotFound = 3706;
inline constexpr int32_t adErrInvalidConnection = 3709;
inline constexpr int32_t adErrInvalidArgument = 3001;
inline constexpr int32_t kErrUnspecified = -2147467259;          // E_FAIL: the link itself failed
inline constexpr int32_t kErrCommandText = -2147217900;          // error in the command text, and any
                                                                 // failure of no other class
inline constexpr int32_t kErrConversion = -2147217913;           // a value that does not convert or overflows
inline constexpr int32_t kErrNoSuchTable = -2147217865;          // object does not exist
inline constexpr int32_t kErrIntegrityViolation = -2147217873;   // duplicate key, foreign key, check, Null
inline constexpr int32_t kErrTruncation = -2147217833;           // data too long for its column
inline constexpr int32_t kErrTimeout = -2147217871;              // time-out expired, lock wait, deadlock
inline constexpr int32_t kErrLoginFailed = -2147217843;          // authentication failed
inline constexpr int32_t kErrRowNotFound = -2147217864;          // row changed or deleted by another user
inline constexpr int32_t kErrDeletedRow = -2147217885;           // the current row was deleted
inline constexpr int32_t kErrNoTransaction = -2147168242;        // CommitTrans without BeginTrans
inline constexpr int32_t kErrMissingParameter = -2147217904;     // a '?' without a value

// Native numbers the program acts on (SQL Server's).
inline constexpr int32_t kNativeLostConnection = 11;
inline constexpr int32_t kNativeDuplicateKey = 2627;
inline constexpr int32_t kNativeConstraint = 547;
inline constexpr int32_t kNativeNullNotAllowed = 515;
inline constexpr int32_t kNativeStatementTerminated = 3621;

}  // namespace qz::ado
