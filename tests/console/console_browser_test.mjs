// The operators' console in a real browser: the system's Chromium, headless, drives sign-in, a
// player search, a compensation grant (seen in the ledger and by the player's own client), a
// store purchase refunded by hand (what it granted is taken back), a rewarded match shown with
// its rounds and voided (its reward taken back), the seasons page, a session revoke (the player's
// next call is refused), hostile text, and a viewer refused a change; and the console's guards:
// sign-in throttling, login CSRF from another page, changes from another origin, blank reasons,
// plain http off localhost, direction-control spoofing, confirmations, double clicks, debts,
// deleted accounts, an ended session and the audit log's filters and paging.
// Every page is shot at 1440x900 and 390x844, checked for overflow and run through axe-core,
// which fails the test on serious or critical findings. Screenshots land in --shots.
//
//   node console_browser_test.mjs --server build/debug/backend/server/zephon-backend --shots DIR
import { spawn, spawnSync } from 'node:child_process';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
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
const SIZES = [{ name: 'wide', width: 1440, height: 900 }, { name: 'phone', width: 390, height: 844 }];
let axeSource;
try {
  axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
} catch {
  fail('axe-core is not installed: run scripts/install-deps.sh (it runs npm ci in tests/console)');
}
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

async function pageSays(page, selector, text) {
  await page.waitForFunction(([sel, t]) => [...document.querySelectorAll(sel)].some((e) => e.textContent.includes(t)), [selector, text]);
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

// Shoots the page at both sizes, and at each checks that nothing overflows sideways, that no
// word is split anywhere, and that axe-core finds nothing serious or critical.
async function checkPage(page, name) {
  for (const size of SIZES) {
    await page.setViewportSize({ width: size.width, height: size.height });
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    await page.screenshot({ path: join(args.shots, `${name}-${size.name}.png`), fullPage: true });
    const overflow = await page.evaluate(() => {
      const out = [];
      const root = document.scrollingElement;
      if (root.scrollWidth > root.clientWidth + 1) out.push(`the page is ${root.scrollWidth - root.clientWidth}px too wide`);
      for (const el of document.querySelectorAll('#bar, .card, form, .field')) {
        if (el.scrollWidth > el.clientWidth + 1) out.push(`${el.id || el.className || el.tagName} overflows by ${el.scrollWidth - el.clientWidth}px`);
      }
      for (const el of document.querySelectorAll('body *')) {
        if (getComputedStyle(el).wordBreak === 'break-all') { out.push(`${el.tagName} breaks words anywhere`); break; }
      }
      return out;
    });
    check(overflow.length === 0, `${name} at ${size.width}x${size.height}: ${overflow.join('; ')}`);
    if (!(await page.evaluate(() => typeof window.axe === 'object'))) await page.evaluate(axeSource);
    const found = await page.evaluate(async () => {
      const result = await window.axe.run(document, { resultTypes: ['violations'] });
      return result.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
    });
    check(found.length === 0, `${name} at ${size.width}x${size.height}: axe-core finds ${found.join('; ')}`);
  }
  await page.setViewportSize({ width: SIZES[0].width, height: SIZES[0].height });
}

// A page on another loopback port that posts a sign-in form (text/plain, as any page may) to
// the console as soon as it opens.
async function startAttackerPage(consolePort, name, password) {
  const payload = `{"name":"${name}","password":"${password}","pad":"`;
  const html = `<!doctype html><html lang="en"><title>Win a prize</title><body>
<form id="f" method="POST" enctype="text/plain" action="http://localhost:${consolePort}/console/api/session">
<input type="hidden" name='${payload}' value='"}'></form>
<script>document.getElementById('f').submit();</script></body></html>`;
  const attacker = createServer((req, res) => { res.writeHead(200, { 'Content-Type': 'text/html' }); res.end(html); });
  await new Promise((done) => attacker.listen(0, '127.0.0.1', done));
  return attacker;
}

// A console call from node with this browser's session, as another site's script could never
// send it (node sets any Origin it likes).
async function consoleFetch(context, port, path, init = {}) {
  const cookie = (await context.cookies()).map((c) => `${c.name}=${c.value}`).join('; ');
  return fetch(`http://localhost:${port}/console/api/${path}`, { ...init, headers: { ...(init.headers || {}), Cookie: cookie } });
}

async function main() {
  mkdirSync(args.shots, { recursive: true });
  const executablePath = findChromium();
  if (!executablePath) fail('no Chromium found: install the Debian package chromium (scripts/install-deps.sh does) or set CHROMIUM');

  addOperator('alice', 'support');
  addOperator('victor', 'viewer');
  addOperator('carol', 'support');
  const ports = await startServer();
  const base = `http://localhost:${ports.console}/console/`;

  step = 'the player signs in';
  // A device id with a right-to-left override, which would turn what follows it round.
  const device = 'console-test-\u202Eecived';
  const login = await playerCall(ports.api, 'LoginWithAndroidDeviceID', { AndroidDeviceId: device, CreateAccount: true });
  check(login.status === 200, `sign-in answered ${login.status} ${JSON.stringify(login.body)}`);
  const ticket = login.body.SessionTicket;
  const entityId = login.body.EntityToken.Entity.Id;
  const before = await playerCall(ports.api, 'GetUserInventory', {}, ticket);
  const gemsBefore = before.body.VirtualCurrency.GM;

  browser = await chromium.launch({ executablePath, headless: true,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
      '--host-resolver-rules=MAP console.test 127.0.0.1, MAP attacker.test 127.0.0.1'] });
  const context = await browser.newContext({ viewport: { width: SIZES[0].width, height: SIZES[0].height } });
  const page = await context.newPage();
  const dialogs = [];
  const confirmations = [];
  page.on('dialog', async (dialog) => {
    if (dialog.type() === 'confirm') { confirmations.push(dialog.message()); await dialog.accept(); return; }
    dialogs.push(dialog.message());
    await dialog.dismiss();
  });
  const externalRequests = [];
  page.on('request', (request) => { if (!request.url().startsWith(`http://localhost:${ports.console}/`)) externalRequests.push(request.url()); });
  const apiInPage = (path) => page.evaluate(async (p) => (await fetch(`/console/api/${p}`)).json(), path);

  step = 'sign-in';
  await page.goto(base);
  await page.waitForSelector('#login-form');
  await checkPage(page, '01-sign-in');
  await page.fill('#login-name', 'alice');
  await page.fill('#login-password', 'wrong password!');
  await page.click('#login-submit');
  await page.waitForSelector('.notice.error');
  check((await page.textContent('.notice.error')).includes('wrong'), 'a wrong password is not reported');
  await page.fill('#login-password', PASSWORD.support);
  await page.click('#login-submit');
  await page.waitForSelector('#search-form');
  const cookies = await context.cookies();
  const session = cookies.find((c) => c.name === 'zephon_console');
  check(session && session.httpOnly && session.secure && session.sameSite === 'Strict', `the session cookie is not HTTP-only, secure and strict: ${JSON.stringify(session)}`);
  check(await page.evaluate(() => !document.cookie.includes('zephon_console')), 'the page script can read the session cookie');
  check(await page.evaluate(() => document.activeElement?.classList.contains('page-heading')), 'focus did not move to the page heading');
  check(!(await page.getAttribute('#page', 'aria-live')), 'the whole page is a live region');

  step = 'player search with pasted spaces and a direction override';
  await page.fill('#search-text', `  ${device}\u00a0 `);
  await page.click('#search-submit');
  await page.waitForSelector('.player-link');
  const found = await page.textContent('#search-results');
  check(found.includes('\\u202E') && !found.includes('\u202E'), `the override reaches the page raw: ${found}`);
  await checkPage(page, '02-search');
  await page.click('.player-link');
  await page.waitForSelector('#player-id');
  check((await page.textContent('#player-id')) === entityId, 'the player page shows another player');
  check((await page.textContent('#devices')).includes('console-test-\\u202Eecived'), 'the device id is not shown with its override visible');
  await checkPage(page, '03-player');

  step = 'compensation grant from the catalog';
  check((await page.$$eval('#grant-code option', (os) => os.map((o) => o.value))).includes('GM'), 'the grant form does not offer the currencies');
  await page.selectOption('#grant-kind', 'item');
  check((await page.$$eval('#grant-code option', (os) => os.map((o) => o.value))).includes('GROMMEK'), 'the grant form does not offer the catalog items');
  await page.selectOption('#grant-kind', 'currency');
  await page.selectOption('#grant-code', 'GM');
  await page.fill('#grant-amount', '50');
  await page.fill('#grant-reason', '\u00a0\u00a0 ');
  await page.click('#grant-submit');
  await pageSays(page, '#player-message .notice.error', 'reason in words');
  await page.fill('#grant-reason', 'Compensation for the outage <b>today</b>');
  // Two clicks as fast as a mouse gives them: one grant.
  await page.dblclick('#grant-submit');
  await page.waitForSelector('#player-message .notice.ok');
  await page.waitForSelector('#ledger table');
  const ledgerText = await page.textContent('#ledger');
  check(ledgerText.includes('+50 GM'), `the ledger does not show the grant: ${ledgerText}`);
  const grants = await apiInPage(`audit?player=${encodeURIComponent(entityId)}&action=grant`);
  check(grants.rows.length === 1, `a double click made ${grants.rows.length} grants`);
  await checkPage(page, '04-granted');
  const after = await playerCall(ports.api, 'GetUserInventory', {}, ticket);
  check(after.body.VirtualCurrency.GM === gemsBefore + 50, `the player's client sees ${after.body.VirtualCurrency.GM} gems, not ${gemsBefore + 50}`);
  const unknown = await page.evaluate(async (id) => {
    const me = await (await fetch('/console/api/session')).json();
    const r = await fetch(`/console/api/players/${encodeURIComponent(id)}/grant`, { method: 'POST',
      headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': me.csrf }, body: JSON.stringify({ kind: 'currency', code: 'XX', amount: 1, reason: 'typo' }) });
    return (await r.json()).error;
  }, entityId);
  check(unknown.includes('CN') && unknown.includes('GM'), `an unknown currency's error does not name those that exist: ${unknown}`);

  step = 'take-back asks first';
  await page.selectOption('#grant-code', 'GM');
  await page.fill('#grant-amount', '-5');
  await page.fill('#grant-reason', 'Granted twice by mistake');
  await page.click('#grant-submit');
  await page.waitForSelector('#player-message .notice.ok');
  check(confirmations.some((m) => m.startsWith(`Take back 5 GM from ${entityId}`)), `the take-back did not ask first: ${confirmations.join(' | ')}`);

  step = 'a change from another origin';
  const csrf = (await apiInPage('session')).csrf;
  const forged = await consoleFetch(context, ports.console, `players/${encodeURIComponent(entityId)}/grant`, { method: 'POST',
    headers: { 'Content-Type': 'application/json', 'X-CSRF-Token': csrf, Origin: 'http://evil.example' },
    body: JSON.stringify({ kind: 'currency', code: 'GM', amount: 1000, reason: 'evil' }) });
  check(forged.status === 403, `a change from another origin with the right token answered ${forged.status}`);

  step = 'refund by hand, with a debt';
  const bought = await playerCall(ports.api, 'ValidateGooglePlayPurchase', signedCoinPackReceipt('GPA.CONSOLE-1', entityId), ticket);
  check(bought.status === 200, `the coin pack's receipt answered ${bought.status} ${JSON.stringify(bought.body)}`);
  const coinsPaid = (await playerCall(ports.api, 'GetUserInventory', {}, ticket)).body.VirtualCurrency.CN;
  const spent = await playerCall(ports.api, 'PurchaseItem', { ItemId: 'VOLTARA', VirtualCurrency: 'CN', Price: 1500 }, ticket);
  check(spent.status === 200, `the player could not spend the coins: ${JSON.stringify(spent.body)}`);
  const owed = 1000 - (coinsPaid - 1500);
  await page.reload();
  await page.waitForSelector('#refund-form');
  check(!(await page.isDisabled('#refund-submit')), 'the paid coin pack is not offered for a refund');
  await page.fill('#refund-reason', 'Charged twice, refunded by support');
  await page.click('#refund-submit');
  await page.waitForSelector('#player-message .notice.ok');
  check(confirmations.some((m) => m.startsWith('Refund COIN_PACK_S')), `the refund did not ask first: ${confirmations.join(' | ')}`);
  const purchasesText = await page.textContent('#purchases');
  check(purchasesText.includes('refunded'), 'the purchase is not shown as refunded');
  check(purchasesText.includes('Charged twice, refunded by support'), `the refund's reason is not in the purchase's history: ${purchasesText}`);
  check(await page.isDisabled('#refund-submit'), 'a refunded purchase is offered for a refund again');
  check((await page.textContent('#balances')).includes(`${owed} CN`), `the debt of ${owed} CN is not shown: ${await page.textContent('#balances')}`);
  await page.waitForSelector('#ledger table');
  const debtLedger = await page.textContent('#ledger');
  check(debtLedger.includes(`owes ${owed} CN more`) && debtLedger.includes('Debt from refund'), `the debt's ledger row does not read as a debt: ${debtLedger}`);
  check(!debtLedger.includes(`+${owed} CN`), 'the debt reads as coins the player got');
  await checkPage(page, '05-refunded');
  const refundedCoins = (await playerCall(ports.api, 'GetUserInventory', {}, ticket)).body.VirtualCurrency.CN;
  check(refundedCoins === 0, `after the refund the player holds ${refundedCoins} coins, not 0`);

  step = 'a rewarded match on the player page, voided';
  // Another player plays rewarded matches until one is won (the bot's draw is the server's own).
  const fighter = await playerCall(ports.api, 'LoginWithAndroidDeviceID', { AndroidDeviceId: 'console-fighter', CreateAccount: true });
  const fighterTicket = fighter.body.SessionTicket;
  const fighterId = fighter.body.EntityToken.Entity.Id;
  check((await playerCall(ports.api, 'PurchaseItem', { ItemId: 'ZEPHONAR', VirtualCurrency: 'CN', Price: 0 }, fighterTicket)).status === 200, 'the fighter could not take the hero');
  let wonMatch = null;
  for (let match = 0; match < 30 && !wonMatch; ++match) {
    const started = await playerCall(ports.api, 'StartMatch', { CharacterId: 'ZEPHONAR' }, fighterTicket);
    check(started.status === 200, `StartMatch answered ${started.status} ${JSON.stringify(started.body)}`);
    for (let round = 1; round <= 8; ++round) {
      const played = await playerCall(ports.api, 'PlayRound', { MatchId: started.body.MatchId, Round: round, Move: 'MELEE' }, fighterTicket);
      check(played.status === 200, `PlayRound answered ${played.status} ${JSON.stringify(played.body)}`);
      if (!played.body.MatchOver) continue;
      if (played.body.PlayerWonMatch) wonMatch = started.body.MatchId;
      break;
    }
  }
  check(wonMatch, 'the fighter won none of 30 rewarded matches');
  const coinsWon = (await playerCall(ports.api, 'GetUserInventory', {}, fighterTicket)).body.VirtualCurrency.CN;
  await page.goto(`${base}#/player/${encodeURIComponent(fighterId)}`);
  await page.waitForSelector('#matches table');
  const matchesText = await page.textContent('#matches');
  check(matchesText.includes(wonMatch) && matchesText.includes('MELEE against RANGED') && matchesText.includes('50 CN'),
    `the won match, its rounds and its reward are not shown: ${matchesText}`);
  check((await page.textContent('#ratings')).includes('No rated match yet'), 'a player without versus matches shows a rating');
  await checkPage(page, '05a-matches');
  await page.selectOption('#void-match', wonMatch);
  await page.fill('#void-reason', 'Played with a modified client');
  await page.dblclick('#void-submit');
  await page.waitForSelector('#player-message .notice.ok');
  check(confirmations.some((m) => m.startsWith(`Void match ${wonMatch} of ${fighterId}?`)), `the void did not ask first: ${confirmations.join(' | ')}`);
  const voidedText = await page.textContent('#matches');
  check(voidedText.includes('won, voided') && voidedText.includes('(taken back)') && voidedText.includes('voided by alice'),
    `the match is not shown as voided: ${voidedText}`);
  await page.waitForSelector('#ledger table');
  const voidLedger = await page.textContent('#ledger');
  check(voidLedger.includes('Match voided') && voidLedger.includes('-50 CN') && voidLedger.includes('Match reward'),
    `the ledger does not show the reward and its reversal: ${voidLedger}`);
  check(!(await page.$$eval('#void-match option', (os) => os.map((o) => o.value))).includes(wonMatch), 'a voided match is offered again');
  const voids = await apiInPage(`audit?player=${encodeURIComponent(fighterId)}&action=void-match`);
  check(voids.rows.length === 1 && voids.rows[0].reason === 'Played with a modified client', `a double click made ${voids.rows.length} voids`);
  const coinsAfterVoid = (await playerCall(ports.api, 'GetUserInventory', {}, fighterTicket)).body.VirtualCurrency.CN;
  check(coinsAfterVoid === coinsWon - 50, `after the void the fighter holds ${coinsAfterVoid} coins, not ${coinsWon - 50}`);
  await checkPage(page, '05b-match-voided');
  await page.goto(`${base}#/player/${encodeURIComponent(entityId)}`);
  await page.waitForSelector('#revoke-reason');

  step = 'session revoke';
  await page.fill('#revoke-reason', 'Reported stolen phone');
  await page.click('#revoke-submit');
  await page.waitForSelector('#player-message .notice.ok');
  check(confirmations.some((m) => m.startsWith(`Revoke every session of ${entityId}`)), 'the revoke did not ask first');
  await checkPage(page, '06-revoked');
  const refused = await playerCall(ports.api, 'GetUserInventory', {}, ticket);
  check(refused.status >= 400 && refused.body.Error === 'NotAuthenticated', `the revoked ticket still works: ${refused.status} ${JSON.stringify(refused.body)}`);

  step = 'a deleted account';
  const leaver = await playerCall(ports.api, 'LoginWithAndroidDeviceID', { AndroidDeviceId: 'console-leaver', CreateAccount: true });
  const leaverId = leaver.body.EntityToken.Entity.Id;
  check((await playerCall(ports.api, 'ValidateGooglePlayPurchase', signedCoinPackReceipt('GPA.LEAVER-1', leaverId), leaver.body.SessionTicket)).status === 200, 'the leaver could not buy');
  check((await playerCall(ports.api, 'DeleteAccount', {}, leaver.body.SessionTicket)).status === 200, 'the leaver could not delete the account');
  await page.goto(`${base}#/search?q=GPA.LEAVER-1`);
  await page.waitForSelector('.player-link');
  check((await page.textContent('#search-results')).includes('deleted 20'), 'a deleted account is not marked deleted with its time');
  await page.click('.player-link');
  await page.waitForSelector('#player-deleted');
  check((await page.textContent('#player-deleted')).startsWith('deleted 20'), 'the player page does not mark the deletion');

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

  step = 'the audit log';
  const today = new Date().toISOString().slice(0, 10);
  await page.goto(`${base}#/audit?player=${encodeURIComponent(entityId)}&limit=2`);
  await page.waitForSelector('#audit-action option[value="grant"]', { state: 'attached' });
  await page.selectOption('#audit-action', 'revoke-sessions');
  await page.fill('#audit-from', today);
  await page.fill('#audit-to', today);
  // The search draws a new form: wait for its answer, or the next field typed lands in the old one.
  const searched = page.waitForResponse((r) => r.url().includes('/audit?') && r.url().includes('action=revoke-sessions'));
  await page.click('#audit-submit');
  await searched;
  await pageSays(page, '#audit-results', 'Reported stolen phone');
  const pageOne = await page.textContent('#audit-results tbody');
  check(!pageOne.includes('"'), `the detail is shown as JSON: ${pageOne}`);
  await page.fill('#audit-reason', 'STOLEN');
  await page.click('#audit-submit');
  await page.waitForFunction(() => document.querySelectorAll('#audit-results tbody tr').length === 1);
  await page.goto(`${base}#/audit?player=${encodeURIComponent(entityId)}&limit=2`);
  await page.waitForSelector('#audit-older');
  const newest = await page.textContent('#audit-results tbody');
  await page.click('#audit-older');
  await page.waitForSelector('#audit-newer');
  check((await page.textContent('#audit-results tbody')) !== newest, 'Older shows the same entries');
  await page.click('#audit-newer');
  await page.waitForFunction((text) => document.querySelector('#audit-results tbody')?.textContent === text, newest);
  await page.goto(`${base}#/audit?action=sign-in-failed`);
  await pageSays(page, '#audit-results', 'alice');
  await checkPage(page, '07-audit');

  step = 'catalog and dashboard';
  await page.goto(`${base}#/catalog`);
  await page.waitForSelector('#catalog table');
  await checkPage(page, '08-catalog');
  await page.goto(`${base}#/seasons`);
  await page.waitForSelector('#calendar');
  check((await page.textContent('#calendar')).includes('each lasts 28 days'), 'the seasons page does not show the calendar');
  await checkPage(page, '08b-seasons');
  await page.goto(`${base}#/dashboard`);
  await page.waitForSelector('#dashboard-summary table');
  await page.waitForSelector('#chart-requests');
  await page.waitForSelector('#numbers-requests table', { state: 'attached' });
  check((await page.getAttribute('#chart-requests', 'role')) === 'img', 'a chart has no text alternative');
  await checkPage(page, '09-dashboard');

  step = 'an ended session';
  await context.clearCookies();
  await page.goto(`${base}#/catalog`);
  await page.evaluate(() => { location.hash = '#/audit'; });
  await page.waitForSelector('#login-form');
  check(!(await page.$('#sign-out')), 'an ended session still shows the signed-in bar');

  step = 'a viewer is refused';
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
  await checkPage(page, '10-viewer');
  const refusals = await apiInPage('audit?operator=victor&action=refused');
  check(refusals.rows.length === 1, `the viewer's refused grant is not audited: ${JSON.stringify(refusals.rows)}`);
  const relogin = await playerCall(ports.api, 'LoginWithAndroidDeviceID', { AndroidDeviceId: device, CreateAccount: false });
  const finalInventory = await playerCall(ports.api, 'GetUserInventory', {}, relogin.body.SessionTicket);
  check(finalInventory.body.VirtualCurrency.GM === gemsBefore + 45, 'the viewer changed the balance');

  step = 'sign-in throttling';
  const guessing = await browser.newContext();
  const guesser = await guessing.newPage();
  await guesser.goto(base);
  await guesser.waitForSelector('#login-form');
  for (let i = 0; i < 4; ++i) {
    await guesser.fill('#login-name', 'carol');
    await guesser.fill('#login-password', `guess number ${i}`);
    await guesser.click('#login-submit');
    await guesser.waitForSelector('.message .notice.error');
  }
  check((await guesser.textContent('.message')).includes('try again in'), `the fourth guess in a row is not slowed: ${await guesser.textContent('.message')}`);
  await guessing.close();

  step = 'login CSRF from another page';
  const victim = await browser.newContext();
  const attacker = await startAttackerPage(ports.console, 'alice', PASSWORD.support);
  const attackerPage = await victim.newPage();
  const posted = attackerPage.waitForResponse((r) => r.url().endsWith('/console/api/session')).catch(() => null);
  await attackerPage.goto(`http://attacker.test:${attacker.address().port}/`);
  const answer = await posted;
  attacker.close();
  check(answer && answer.status() === 415, `the other page's form answered ${answer && answer.status()}`);
  check(!(await victim.cookies()).some((c) => c.name === 'zephon_console'), 'another page signed the browser in');
  await victim.close();

  step = 'plain http off localhost';
  const insecure = await browser.newContext();
  const far = await insecure.newPage();
  await far.goto(`http://console.test:${ports.console}/console/`);
  await far.waitForSelector('#login-form');
  check((await far.textContent('#login-form')).includes('needs HTTPS'), 'the sign-in page does not say the console needs HTTPS');
  await far.fill('#login-name', 'alice');
  await far.fill('#login-password', PASSWORD.support);
  await far.click('#login-submit');
  await pageSays(far, '.message .notice.error', 'needs HTTPS');
  check(!(await far.$('#search-form')) && !(await far.$('#sign-out')), 'over plain http the page shows the operator signed in');
  await insecure.close();

  step = 'refusals carry the safety headers';
  const missing = await fetch(`${base}assets/missing.js`);
  check(missing.status === 404 && missing.headers.get('x-frame-options') === 'DENY'
    && (missing.headers.get('content-security-policy') || '').includes("frame-ancestors 'none'"), 'a 404 lacks the safety headers');

  check(dialogs.length === 0, `a script ran from page data: ${dialogs.join(', ')}`);
  check(externalRequests.length === 0, `the console fetched from elsewhere: ${externalRequests.join(', ')}`);
  console.log(`console browser test: passed; screenshots in ${args.shots}`);
}

try {
  await main();
} catch (e) {
  console.error(`console browser test failed: ${e.message.startsWith(step) ? '' : `${step}: `}${e.message}`);
  process.exitCode = 1;
} finally {
  if (browser) await browser.close().catch(() => {});
  if (server && server.exitCode === null) server.kill('SIGTERM');
  rmSync(work, { recursive: true, force: true });
}
