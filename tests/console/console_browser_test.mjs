// The operators' console in a real browser: the system's Chromium, headless, drives sign-in, a
// player search, a compensation grant (seen in the ledger and by the player's own client), a
// store purchase refunded by hand (what it granted is taken back), a session revoke (the player's
// next call is refused), hostile text, and a viewer refused a change.
// Screenshots of every page land in the folder given by --shots.
//
//   node console_browser_test.mjs --server build/debug/backend/server/zephon-backend --shots DIR
import { spawn, spawnSync } from 'node:child_process';
import { createHash, sign } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { setTimeout as pause } from 'node:timers/promises';
import { parseArgs } from 'node:util';

const { values: args } = parseArgs({ options: { server: { type: 'string' }, shots: { type: 'string' }, title: { type: 'string', default: 'ZA01' } } });
if (!args.server || !args.shots) fail('give --server (the zephon-backend program) and --shots (a folder)');

let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  fail('playwright-core is not installed: run scripts/install-deps.sh (it runs npm ci in tests/console)');
}

const PASSWORD = { support: 'support-password-1', viewer: 'viewer-password-1' };
const work = mkdtempSync(join(tmpdir(), 'zephon-console-'));
const database = join(work, 'backend.sqlite3');
let server = null;
let browser = null;
let step = 'start';

function fail(message) {
  console.error(`console browser test: ${message}`);
  process.exit(1);
}

function check(condition, message) {
  if (!condition) throw new Error(`${step}: ${message}`);
}

function findChromium() {
  if (process.env.CHROMIUM && existsSync(process.env.CHROMIUM)) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const candidate = join(dir, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  return null;
}

function addOperator(name, role) {
  const result = spawnSync(args.server, ['--database', database, 'operator', 'add', name, '--role', role], { input: `${PASSWORD[role]}\n`, encoding: 'utf8' });
  check(result.status === 0, `operator add ${name} failed: ${result.stderr}`);
}

async function startServer() {
  const apiReady = join(work, 'api-port');
  const consoleReady = join(work, 'console-port');
  server = spawn(args.server, ['--database', database, '--port', '0', '--ready-file', apiReady, '--console-port', '0',
    '--console-ready-file', consoleReady, '--request-log', 'false'], { stdio: ['ignore', 'ignore', 'pipe'] });
  let log = '';
  server.stderr.on('data', (d) => { log += d; });
  for (let i = 0; i < 200 && !(existsSync(apiReady) && existsSync(consoleReady)); ++i) {
    if (server.exitCode !== null) fail(`zephon-backend stopped at start:\n${log}`);
    await pause(50);
  }
  check(existsSync(consoleReady), `the server did not start listening:\n${log}`);
  return { api: Number(readFileSync(apiReady, 'utf8')), console: Number(readFileSync(consoleReady, 'utf8')) };
}

// The player's own client: the service's HTTP API with the title id and session ticket headers.
async function playerCall(port, operation, body, ticket) {
  const headers = { 'Content-Type': 'application/json', 'X-Title-Id': args.title };
  if (ticket) headers['X-Session-Ticket'] = ticket;
  const response = await fetch(`http://127.0.0.1:${port}/v1/${operation}`, { method: 'POST', headers, body: JSON.stringify(body) });
  return { status: response.status, body: await response.json() };
}

// A coin pack bought on Google Play, signed with the sandbox store's test key and bound to the
// buyer's account, as the game would send it.
function signedCoinPackReceipt(orderId, entityId) {
  const key = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '../../content/keys/sandbox-store-private.pem'));
  const receipt = JSON.stringify({ orderId, packageName: 'com.zephonarena.game', productId: 'COIN_PACK_S', purchaseTime: Date.now(),
    purchaseState: 0, purchaseToken: `token-${orderId}`, obfuscatedAccountId: createHash('sha256').update(entityId).digest('hex') });
  return { CurrencyCode: 'USD', PurchasePrice: 99, ReceiptJson: receipt, Signature: sign('sha256', Buffer.from(receipt), key).toString('base64') };
}

async function main() {
  mkdirSync(args.shots, { recursive: true });
  const executablePath = findChromium();
  if (!executablePath) fail('no Chromium found: install the Debian package chromium (scripts/install-deps.sh does) or set CHROMIUM');

  addOperator('alice', 'support');
  addOperator('victor', 'viewer');
  const ports = await startServer();
  const base = `http://localhost:${ports.console}/console/`;

  step = 'the player signs in';
  const device = 'console-test-device';
  const login = await playerCall(ports.api, 'LoginWithAndroidDeviceID', { AndroidDeviceId: device, CreateAccount: true });
  check(login.status === 200, `sign-in answered ${login.status} ${JSON.stringify(login.body)}`);
  const ticket = login.body.SessionTicket;
  const entityId = login.body.EntityToken.Entity.Id;
  const before = await playerCall(ports.api, 'GetUserInventory', {}, ticket);
  const gemsBefore = before.body.VirtualCurrency.GM;

  browser = await chromium.launch({ executablePath, headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync'] });
  const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
  const dialogs = [];
  page.on('dialog', async (dialog) => { dialogs.push(dialog.message()); await dialog.dismiss(); });
  const externalRequests = [];
  page.on('request', (request) => { if (!request.url().startsWith(`http://localhost:${ports.console}/`)) externalRequests.push(request.url()); });
  const shot = (name) => page.screenshot({ path: join(args.shots, `${name}.png`), fullPage: true });

  step = 'sign-in';
  await page.goto(base);
  await page.waitForSelector('#login-form');
  await shot('01-sign-in');
  await page.fill('#login-name', 'alice');
  await page.fill('#login-password', 'wrong password!');
  await page.click('#login-submit');
  await page.waitForSelector('.notice.error');
  check((await page.textContent('.notice.error')).includes('wrong'), 'a wrong password is not reported');
  await page.fill('#login-password', PASSWORD.support);
  await page.click('#login-submit');
  await page.waitForSelector('#search-form');
  const cookies = await page.context().cookies();
  const session = cookies.find((c) => c.name === 'zephon_console');
  check(session && session.httpOnly && session.secure && session.sameSite === 'Strict', `the session cookie is not HTTP-only, secure and strict: ${JSON.stringify(session)}`);
  check(await page.evaluate(() => !document.cookie.includes('zephon_console')), 'the page script can read the session cookie');

  step = 'player search';
  await page.fill('#search-text', device);
  await page.click('#search-submit');
  await page.waitForSelector('.player-link');
  await shot('02-search');
  await page.click('.player-link');
  await page.waitForSelector('#player-id');
  check((await page.textContent('#player-id')) === entityId, 'the player page shows another player');
  await shot('03-player');

  step = 'compensation grant';
  await page.selectOption('#grant-kind', 'currency');
  await page.fill('#grant-code', 'GM');
  await page.fill('#grant-amount', '50');
  await page.fill('#grant-reason', 'Compensation for the outage <b>today</b>');
  await page.click('#grant-submit');
  await page.waitForSelector('#player-message .notice.ok');
  await page.waitForSelector('#ledger table');
  const ledgerText = await page.textContent('#ledger');
  check(ledgerText.includes('+50') && ledgerText.includes('GM'), `the ledger does not show the grant: ${ledgerText}`);
  await shot('04-granted');
  const after = await playerCall(ports.api, 'GetUserInventory', {}, ticket);
  check(after.body.VirtualCurrency.GM === gemsBefore + 50, `the player's client sees ${after.body.VirtualCurrency.GM} gems, not ${gemsBefore + 50}`);

  step = 'refund by hand';
  const bought = await playerCall(ports.api, 'ValidateGooglePlayPurchase', signedCoinPackReceipt('GPA.CONSOLE-1', entityId), ticket);
  check(bought.status === 200, `the coin pack's receipt answered ${bought.status} ${JSON.stringify(bought.body)}`);
  const coinsPaid = (await playerCall(ports.api, 'GetUserInventory', {}, ticket)).body.VirtualCurrency.CN;
  await page.reload();
  await page.waitForSelector('#refund-form');
  check(!(await page.isDisabled('#refund-submit')), 'the paid coin pack is not offered for a refund');
  await page.fill('#refund-reason', 'Charged twice, refunded by support');
  await page.click('#refund-submit');
  await page.waitForSelector('#player-message .notice.ok');
  check((await page.textContent('#purchases')).includes('refunded'), 'the purchase is not shown as refunded');
  check(await page.isDisabled('#refund-submit'), 'a refunded purchase is offered for a refund again');
  await shot('05-refunded');
  const refundedCoins = (await playerCall(ports.api, 'GetUserInventory', {}, ticket)).body.VirtualCurrency.CN;
  check(refundedCoins === Math.max(0, coinsPaid - 1000), `after the refund the player holds ${refundedCoins} coins, not ${coinsPaid - 1000}`);

  step = 'session revoke';
  await page.fill('#revoke-reason', 'Reported stolen phone');
  await page.click('#revoke-submit');
  await page.waitForSelector('#player-message .notice.ok');
  await shot('06-revoked');
  const refused = await playerCall(ports.api, 'GetUserInventory', {}, ticket);
  check(refused.status >= 400 && refused.body.Error === 'NotAuthenticated', `the revoked ticket still works: ${refused.status} ${JSON.stringify(refused.body)}`);

  step = 'hostile text';
  const hostile = '<img src=x onerror=alert(1)><script>alert(2)</script>\' OR 1=1; --';
  await page.goto(`${base}#/search?q=${encodeURIComponent(hostile)}`);
  await page.waitForSelector('#search-results .empty, #search-results .notice');
  await page.goto(`${base}#/audit?reason=x&operator=${encodeURIComponent(hostile)}`);
  await page.waitForSelector('#audit-results .empty, #audit-results .notice');
  await page.goto(`${base}#/player/${encodeURIComponent(entityId)}`);
  await page.waitForSelector('#revoke-reason');
  await page.fill('#revoke-reason', hostile);
  await page.click('#revoke-submit');
  await page.waitForSelector('#player-message .notice.ok');
  await page.goto(`${base}#/audit?player=${encodeURIComponent(entityId)}`);
  await page.waitForSelector('#audit-results table');
  check((await page.textContent('#audit-results')).includes(hostile), 'a reason with markup is not shown as it was typed');
  check((await page.$$('#audit-results img, #audit-results script, #audit-results b')).length === 0, 'a reason became markup in the page');
  await shot('07-audit');

  step = 'catalog and dashboard';
  await page.goto(`${base}#/catalog`);
  await page.waitForSelector('#catalog table');
  await shot('08-catalog');
  await page.goto(`${base}#/dashboard`);
  await page.waitForSelector('#dashboard-summary table');
  await page.waitForSelector('#chart-requests');
  await shot('09-dashboard');

  step = 'a viewer is refused';
  await page.click('#sign-out');
  await page.waitForSelector('#login-form');
  await page.fill('#login-name', 'victor');
  await page.fill('#login-password', PASSWORD.viewer);
  await page.click('#login-submit');
  await page.waitForSelector('#search-form');
  await page.goto(`${base}#/player/${encodeURIComponent(entityId)}`);
  await page.waitForSelector('#grant-submit');
  check(await page.isDisabled('#grant-submit'), 'a viewer is offered the grant');
  const attempt = await page.evaluate(async (id) => {
    const me = await (await fetch('/console/api/session')).json();
    const response = await fetch(`/console/api/players/${encodeURIComponent(id)}/grant`, {
      method: 'POST', headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': me.csrf },
      body: JSON.stringify({ kind: 'currency', code: 'GM', amount: 1000, reason: 'viewer tries' }) });
    return response.status;
  }, entityId);
  check(attempt === 403, `a viewer's grant answered ${attempt}, not 403`);
  await shot('10-viewer');
  const relogin = await playerCall(ports.api, 'LoginWithAndroidDeviceID', { AndroidDeviceId: device, CreateAccount: false });
  const finalInventory = await playerCall(ports.api, 'GetUserInventory', {}, relogin.body.SessionTicket);
  check(finalInventory.body.VirtualCurrency.GM === gemsBefore + 50, 'the viewer changed the balance');

  check(dialogs.length === 0, `a script ran from page data: ${dialogs.join(', ')}`);
  check(externalRequests.length === 0, `the console fetched from elsewhere: ${externalRequests.join(', ')}`);
  console.log(`console browser test: passed; screenshots in ${args.shots}`);
}

try {
  await main();
} catch (e) {
  console.error(`console browser test failed: ${e.message}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  if (server && server.exitCode === null) server.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
}
