// Runs the Khronos glTF validator on each file named; prints each message that is not an info and exits 1
// when any file has an error. The validator comes from the project-local folder scripts/setup fills.
const fs = require('fs');
const path = require('path');
const validator = require('gltf-validator');

async function check(file) {
  const bytes = new Uint8Array(fs.readFileSync(file));
  const report = await validator.validateBytes(bytes, {
    uri: path.basename(file),
    maxIssues: 0,
    externalResourceFunction: (uri) => Promise.reject(new Error('external resource ' + uri)),
  });
  for (const m of report.issues.messages)
    if (m.severity < 2) console.log(`${file}: ${['error', 'warning'][m.severity]} ${m.code} ${m.pointer || ''}: ${m.message}`);
  console.log(`${file}: ${report.issues.numErrors} errors, ${report.issues.numWarnings} warnings`);
  return report.issues.numErrors;
}

(async () => {
  let errors = 0;
  for (const file of process.argv.slice(2)) errors += await check(file);
  process.exit(errors ? 1 : 0);
})().catch((e) => { console.error(e.message); process.exit(2); });
