// Validates one glTF or GLB file with the Khronos glTF validator: prints the report as JSON
// and exits with 1 when it holds errors, 2 when the file can't be read or validated.
'use strict';

const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function main() {
    const file = process.argv[2];
    if (!file) {
        console.error('usage: node validate.js FILE');
        return 2;
    }
    const data = new Uint8Array(fs.readFileSync(file));
    const report = await validator.validateBytes(data, {
        uri: path.basename(file),
        maxIssues: 0,
        externalResourceFunction: () => Promise.reject(new Error('no external resources')),
    });
    console.log(JSON.stringify(report, null, 2));
    return report.issues.numErrors > 0 ? 1 : 0;
}

main().then(
    (code) => process.exit(code),
    (error) => {
        console.error(String(error && error.stack ? error.stack : error));
        process.exit(2);
    });
